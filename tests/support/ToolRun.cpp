/*
 * Runs the built tool through the shell and returns its exit status with both output streams, read
 * back from two files in the scratch folder.
 */
#include "tests/support/ToolRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TestSupport {

namespace fs = std::filesystem;

std::string ToolPath() {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "quiltora-tool").string();
}

std::string ShellQuote(const std::string& arg) {
    std::string out = "'";
    // A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped
    // quote and reopens it.
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ToolResult RunTool(const std::vector<std::string>& args, const std::string& scratch, const std::string& before,
                   const std::string& after) {
    std::string command = before + ShellQuote(ToolPath());
    for (const auto& a : args) command += ' ' + ShellQuote(a);
    // The names are fixed, so a second run in the same scratch folder overwrites these captures.
    const std::string out = (fs::path(scratch) / ".out").string(), err = (fs::path(scratch) / ".err").string();
    int raw = std::system((command + " >" + ShellQuote(out) + " 2>" + ShellQuote(err) + after).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

}  // namespace TestSupport
