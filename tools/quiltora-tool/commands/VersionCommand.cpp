/*
 * Prints the tool's name and QUILTORA_VERSION on one line; RunVersion rejects extra arguments with
 * a usage error, and the static registration makes it the "version" command.
 */
#include <iostream>

#include "tools/quiltora-tool/ToolCommand.h"

namespace {

int RunVersion(const std::vector<std::string>& args) {
    if (!args.empty()) return Tool::UsageError("version", "takes no arguments");
    std::cout << "quiltora-tool " << QUILTORA_VERSION << "\n";
    return 0;
}

Tool::Registration registration({"version", "print the program's version",
                                 "usage: quiltora-tool version\n\nPrints the version of Quiltora this tool belongs to.\n",
                                 &RunVersion});

}  // namespace
