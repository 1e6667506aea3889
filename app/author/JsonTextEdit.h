#pragma once
// Rewrites a JSON text to hold an updated document while keeping the text of everything that did not
// change byte for byte: unchanged values keep their spacing, line breaks and number spellings; changed
// values are replaced in place; removed array elements and members are cut out with their separator;
// new ones are appended after the last kept sibling, laid out like it (inline, or one per line with the
// file's indent). An updated document equal to the original gives the original text back.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace tether::author
{
std::string RewriteJsonText(const std::string& text, const nlohmann::ordered_json& original,
                            const nlohmann::ordered_json& updated);
} // namespace tether::author
