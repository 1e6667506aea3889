// JsonTextEdit: a scanner that keeps the byte span of every value, and the rewrite over those spans.
//
//   ---- Spans ----
//   ---- Layout of new text ----
//   ---- Rewrite ----

#include "app/author/JsonTextEdit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tether::author
{
namespace
{
using Json = nlohmann::ordered_json;

// ---- Spans ----

struct Node
{
    std::size_t begin = 0, end = 0; // the value's bytes: [begin, end)
    std::vector<Node> items;        // array elements, or object members' values
    std::vector<std::string> keys;  // object member names, beside items
    // Byte span of each member name, quotes included. keys, keyBegins, keyEnds and items run in
    // parallel for an object; for an array the three key vectors stay empty.
    std::vector<std::size_t> keyBegins;
    std::vector<std::size_t> keyEnds;
    bool isObject = false, isArray = false;
};

// One forward pass over text that is expected to be valid JSON already: it checks brackets, colons
// and string ends because it needs them to find the spans, but takes a number or literal as it
// stands.
class Scanner
{
public:
    explicit Scanner(const std::string& text) : _text(text) {}
    // Reads one value at the current position and recurses for its children. On return the
    // position is just past the value, which is what lets the caller look for a comma or closing
    // bracket next.
    Node Value()
    {
        SkipSpace();
        Node node;
        node.begin = _at;
        const char c = Peek();
        if (c == '{' || c == '[')
        {
            node.isObject = c == '{';
            node.isArray = c == '[';
            const char close = node.isObject ? '}' : ']';
            ++_at;
            SkipSpace();
            // An empty container is closed here, since the loop below expects an element before it
            // looks for a comma or the bracket.
            if (Peek() == close)
                ++_at;
            else
                while (true)
                {
                    if (node.isObject)
                    {
                        SkipSpace();
                        const std::size_t keyBegin = _at;
                        String();
                        node.keyBegins.push_back(keyBegin);
                        node.keyEnds.push_back(_at);
                        node.keys.push_back(
                            Json::parse(_text.substr(keyBegin, _at - keyBegin)).get<std::string>());
                        SkipSpace();
                        Expect(':');
                    }
                    node.items.push_back(Value());
                    SkipSpace();
                    if (Peek() == ',')
                    {
                        ++_at;
                        continue;
                    }
                    Expect(close);
                    break;
                }
        }
        else if (c == '"')
            String();
        else
            while (_at < _text.size() &&
                   std::string_view(",]} \t\r\n").find(_text[_at]) == std::string_view::npos)
                ++_at;
        node.end = _at;
        return node;
    }

private:
    char Peek() const
    {
        if (_at >= _text.size())
            throw std::runtime_error("unexpected end of JSON text");
        return _text[_at];
    }
    void Expect(char c)
    {
        if (Peek() != c)
            throw std::runtime_error(std::string("expected '") + c + "' in JSON text");
        ++_at;
    }
    void SkipSpace()
    {
        while (_at < _text.size() && std::string_view(" \t\r\n").find(_text[_at]) != std::string_view::npos)
            ++_at;
    }
    void String()
    {
        Expect('"');
        while (Peek() != '"')
            _at += Peek() == '\\' ? 2 : 1;
        ++_at;
    }

    // Held by reference, so the text must outlive the scanner.
    const std::string& _text;
    std::size_t _at = 0;
};

// ---- Layout of new text ----

struct Layout
{
    bool multiLine = false;
    std::string indent; // the line's indentation where the value starts
    std::string unit;   // one level of indentation in this file
};

// Appends value to out. The layout applies to the whole subtree: with multiLine, nested containers
// are broken up too. With indent and unit both two spaces, elements go at four spaces and the
// closing bracket at two; inline gives {"a": 1, "b": [1, 2]}.
void Dump(const Json& value, const Layout& layout, const std::string& indent, std::string& out)
{
    const bool container = value.is_object() || value.is_array();
    // Empty containers stay on one line even in a multi-line layout.
    if (!container || value.empty())
    {
        out += container ? (value.is_object() ? "{}" : "[]") : value.dump();
        return;
    }
    const std::string inner = indent + layout.unit;
    const std::string separator = layout.multiLine ? ",\n" + inner : ", ";
    out += value.is_object() ? '{' : '[';
    if (layout.multiLine)
        out += "\n" + inner;
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        if (!first)
            out += separator;
        first = false;
        // The library throws when key() is called on an array's iterator, hence the test. Dumping
        // the key as a JSON string adds the quotes and escapes.
        if (value.is_object())
            out += Json(it.key()).dump() + ": ";
        Dump(*it, layout, inner, out);
    }
    if (layout.multiLine)
        out += "\n" + indent;
    out += value.is_object() ? '}' : ']';
}

class Rewriter
{
public:
    explicit Rewriter(const std::string& text) : _text(text)
    {
        // The file's indent unit: the leading white space of its first indented line.
        const std::size_t line = text.find('\n');
        if (line != std::string::npos)
        {
            std::size_t end = line + 1;
            while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
                ++end;
            if (end > line + 1)
                _unit = text.substr(line + 1, end - line - 1);
        }
    }

    // Returns the new text for one node. node, original and updated are walked in step, so node
    // must be the span tree of the text that original was parsed from.
    std::string Emit(const Node& node, const Json& original, const Json& updated)
    {
        // Equality is by value: 1.0 in the file and 1 in the update compare equal, so the file's
        // spelling stays.
        if (original == updated)
            return Slice(node.begin, node.end);
        if (node.isObject && original.is_object() && updated.is_object())
            if (auto text = EmitObject(node, original, updated))
                return *text;
        if (node.isArray && original.is_array() && updated.is_array())
            if (auto text = EmitArray(node, original, updated))
                return *text;
        // Reached for scalars, for a value that changed its kind, and for an array EmitArray
        // declined. The replacement is multi-line only if the old text was.
        return Fresh(updated, node.begin, Slice(node.begin, node.end).find('\n') != std::string::npos);
    }

private:
    struct Edit
    {
        std::size_t begin, end;
        std::string text;
    };

    std::string Slice(std::size_t begin, std::size_t end) const { return _text.substr(begin, end - begin); }
    // White space at the start of the line that holds position at, not the column of at itself:
    // for a value after "a": on a line indented by two spaces the result is those two spaces, so a
    // closing bracket lines up with the key.
    std::string IndentAt(std::size_t at) const
    {
        const std::size_t lineStart = _text.rfind('\n', at == 0 ? 0 : at - 1);
        std::size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::size_t end = begin;
        while (end < at && (_text[end] == ' ' || _text[end] == '\t'))
            ++end;
        return _text.substr(begin, end - begin);
    }
    std::string Fresh(const Json& value, std::size_t at, bool multiLine) const
    {
        std::string out;
        const Layout layout{multiLine, IndentAt(at), _unit.empty() ? "  " : _unit};
        Dump(value, layout, layout.indent, out);
        return out;
    }
    // Applies edits (non-overlapping) to the node's text.
    std::string Apply(const Node& node, std::vector<Edit> edits) const
    {
        std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
        std::string out;
        std::size_t at = node.begin;
        for (const Edit& edit : edits)
        {
            out += Slice(at, edit.begin) + edit.text;
            at = edit.end;
        }
        return out + Slice(at, node.end);
    }
    // Where an element's text starts: its key for a member.
    static std::size_t StartOf(const Node& node, std::size_t i)
    {
        return node.isObject ? node.keyBegins[i] : node.items[i].begin;
    }
    // Cuts out the elements not kept: each with the separator after it, the trailing ones with the one
    // before.
    static void Removals(const Node& node, const std::vector<bool>& kept, std::vector<Edit>& edits)
    {
        const std::size_t n = node.items.size();
        std::optional<std::size_t> lastKept;
        for (std::size_t i = 0; i < n; ++i)
            if (kept[i])
                lastKept = i;
        for (std::size_t i = 0; i < n; ++i)
        {
            if (kept[i])
                continue;
            // Being before the last kept element guarantees that element i + 1 exists. The
            // trailing ones are cut as a single span further down.
            if (lastKept && i < *lastKept)
                edits.push_back({StartOf(node, i), StartOf(node, i + 1), ""});
        }
        if (!lastKept)
        {
            if (n > 0)
                edits.push_back({StartOf(node, 0), node.items[n - 1].end, ""});
        }
        else if (*lastKept + 1 < n)
            edits.push_back({node.items[*lastKept].end, node.items[n - 1].end, ""});
    }
    // The text that goes before an appended element: the separator of the last two originals, or the
    // white space after the opening bracket.
    std::string SeparatorFor(const Node& node) const
    {
        const std::size_t n = node.items.size();
        if (n >= 2)
            return Slice(node.items[n - 2].end, StartOf(node, n - 1));
        if (n == 1)
            return "," + Slice(node.begin + 1, StartOf(node, 0));
        return "";
    }
    std::size_t AppendPoint(const Node& node, const std::vector<bool>& kept) const
    {
        for (std::size_t i = node.items.size(); i-- > 0;)
            if (kept[i])
                return node.items[i].end;
        return node.begin + 1;
    }
    // kept must be final before the call, since it decides whether the first new element needs a
    // comma. An originally empty container has no separator to copy, so adding 1 and 2 to [] gives
    // "1" and then ", 2".
    std::string Appended(const Node& node, const std::vector<bool>& kept, bool first, const std::string& text)
    {
        const bool anyKept = std::find(kept.begin(), kept.end(), true) != kept.end();
        std::string separator = SeparatorFor(node);
        if (!anyKept && first)
            separator = separator.empty() ? "" : separator.substr(1); // no comma before the first element
        else if (separator.empty())
            separator = ", ";
        return separator + text;
    }
    // A new element is spread over lines if the last original one is; in an empty container, if
    // its brackets stand on different lines.
    bool MultiLineSibling(const Node& node) const
    {
        if (node.items.empty())
            return Slice(node.begin, node.end).find('\n') != std::string::npos;
        const Node& last = node.items.back();
        return Slice(last.begin, last.end).find('\n') != std::string::npos;
    }
    // Fresh takes the indentation of the line this position is on, so the inner lines of a new
    // element align with those of its last sibling.
    std::size_t NewElementColumnAnchor(const Node& node) const
    {
        return node.items.empty() ? node.begin : StartOf(node, node.items.size() - 1);
    }

    // Members are matched by key, so those that stay keep the file's order even if updated lists
    // them differently, and new ones go to the end in the order of updated.
    std::optional<std::string> EmitObject(const Node& node, const Json& original, const Json& updated)
    {
        std::vector<Edit> edits;
        std::vector<bool> kept(node.items.size(), true);
        for (std::size_t i = 0; i < node.items.size(); ++i)
        {
            const std::string& key = node.keys[i];
            if (!updated.contains(key))
                kept[i] = false;
            else if (original[key] != updated[key])
                edits.push_back({node.items[i].begin, node.items[i].end,
                                 Emit(node.items[i], original[key], updated[key])});
        }
        Removals(node, kept, edits);
        std::string added;
        bool first = true;
        // Copies the spacing around the colon from the first member, so a file that writes "a" : 1
        // gets new members in the same style.
        const std::string colon = node.items.empty() ? ": " : Slice(node.keyEnds[0], node.items[0].begin);
        for (auto it = updated.begin(); it != updated.end(); ++it)
            if (!original.contains(it.key()))
            {
                const std::string value = Fresh(*it, NewElementColumnAnchor(node), MultiLineSibling(node));
                added += Appended(node, kept, first, Json(it.key()).dump() + colon + value);
                first = false;
            }
        if (!added.empty())
        {
            const std::size_t at = AppendPoint(node, kept);
            edits.push_back({at, at, added});
        }
        return Apply(node, std::move(edits));
    }

    // The prefix keeps a name from matching a type with the same text. A name wins over a type; an
    // empty result means the element is matched by position.
    static std::string IdentityOf(const Json& value)
    {
        if (value.is_object() && value.contains("name") && value["name"].is_string())
            return "name:" + value["name"].get<std::string>();
        if (value.is_object() && value.contains("type") && value["type"].is_string())
            return "type:" + value["type"].get<std::string>();
        return "";
    }

    // Gives nullopt when an insertion before a kept element would be needed; Emit then lays out
    // the whole array anew, unchanged elements included.
    std::optional<std::string> EmitArray(const Node& node, const Json& original, const Json& updated)
    {
        // Match updated elements to originals in order: by name or type, else position for plain values.
        std::vector<std::optional<std::size_t>> match(updated.size());
        std::vector<bool> kept(node.items.size(), false);
        // Matches only move forward, so two elements with the same name pair up in order. Going
        // from A, B to B, A, B matches the second original and A finds none left: the old A is cut
        // and a new A is appended.
        std::size_t next = 0;
        bool appendedOnly = true, sawNew = false;
        for (std::size_t j = 0; j < updated.size(); ++j)
        {
            const std::string identity = IdentityOf(updated[j]);
            // Without an identity only the same index matches: [1, 2, 3] to [1, 3] rewrites 2 as 3
            // and cuts the last element.
            for (std::size_t k = next; k < original.size(); ++k)
                if (identity.empty() ? k == j : IdentityOf(original[k]) == identity)
                {
                    match[j] = k;
                    kept[k] = true;
                    next = k + 1;
                    break;
                }
            if (!match[j])
                sawNew = true;
            else if (sawNew)
                appendedOnly = false; // a new element before a kept one: laid out afresh
        }
        if (!appendedOnly)
            return std::nullopt;
        std::vector<Edit> edits;
        std::string added;
        bool first = true;
        // A second loop, because Appended and AppendPoint need to know every kept element, and
        // that is settled only once all matches are made.
        for (std::size_t j = 0; j < updated.size(); ++j)
        {
            if (match[j])
            {
                const std::size_t k = *match[j];
                if (original[k] != updated[j])
                    edits.push_back({node.items[k].begin, node.items[k].end,
                                     Emit(node.items[k], original[k], updated[j])});
                continue;
            }
            const std::string value = Fresh(updated[j], NewElementColumnAnchor(node), MultiLineSibling(node));
            added += Appended(node, kept, first, value);
            first = false;
        }
        Removals(node, kept, edits);
        if (!added.empty())
        {
            const std::size_t at = AppendPoint(node, kept);
            edits.push_back({at, at, added});
        }
        return Apply(node, std::move(edits));
    }

    const std::string& _text;
    // Empty when the text has no line break or its second line is not indented; Fresh then uses
    // two spaces.
    std::string _unit;
};
} // namespace

// original must be the parsed form of text, as the spans are paired with its values by key and
// index.
std::string RewriteJsonText(const std::string& text, const Json& original, const Json& updated)
{
    if (original == updated)
        return text;
    Scanner scanner(text);
    const Node root = scanner.Value();
    Rewriter rewriter(text);
    // What surrounds the root value, such as a final line break, is copied as it is.
    return text.substr(0, root.begin) + rewriter.Emit(root, original, updated) + text.substr(root.end);
}
} // namespace tether::author
