#pragma once
// tether-author: runs one authoring operation of a component on a scene or template file, without an
// editor, and saves the result.
//
//     tether-author assets/templates/Level03.json Segment/Copier CopyComponentsByGOName.CopyComponents
//
// The file is loaded into a headless World as an inert tree (nothing of it runs), the operation (a
// described method without an argument) is called on the component at OBJECT-PATH ("." for the file's
// root), and the tree is written back: atomically, the old file kept as FILE.bak, keys in their order and
// unchanged values byte for byte. It refuses, with one line on standard error, status 1 and the file
// untouched, when the file does not load, the path, component or operation does not exist, the
// operation logs an error, or the result would not load.

#include <iosfwd>
#include <string>
#include <vector>

namespace tether::author
{
// args without the program name. Returns the exit status.
int RunAuthorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace tether::author
