/*
 * Gathers the device's facts in the constructor, each from a chain of sources that ends in a fixed
 * fallback. Files are read whole, with a missing one reading as empty text, so an empty result is
 * what moves the search to the next source. The os-release parser works on plain text and touches
 * no file.
 */
#include "platform/device/DeviceFacts.h"

#include <sys/utsname.h>

#include <fstream>
#include <map>
#include <sstream>

namespace Platform {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

// An os-release value: unquoted, with the shell-style escapes undone.
std::string Unquote(std::string value) {
    value = Trim(value);
    // The size check keeps a lone quote from counting as its own closing quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        char quote = value.front();
        std::string out;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            // Only double quotes have escapes: "A\"B" gives A"B. The bound stops a backslash just
            // before the closing quote from skipping onto that quote; it is kept as it is.
            if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
            out += value[i];
        }
        return out;
    }
    return value;
}

}  // namespace

std::string DesktopDeviceFacts::OperatingSystemFromOsRelease(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // A key given twice keeps its last value.
        values[line.substr(0, eq)] = Unquote(line.substr(eq + 1));
    }
    // Looking up a missing key adds an empty value, so absent and empty are treated alike.
    if (!values["PRETTY_NAME"].empty()) return values["PRETTY_NAME"];
    std::string name = values["NAME"];
    // NAME=Foo with VERSION=12 gives "Foo 12"; either one alone stands without a space.
    if (!values["VERSION"].empty()) name += (name.empty() ? "" : " ") + values["VERSION"];
    return name;
}

DesktopDeviceFacts::DesktopDeviceFacts(std::string productName, std::string appVersion, std::string root)
    : _productName(std::move(productName)), _appVersion(std::move(appVersion)) {
    std::string os = OperatingSystemFromOsRelease(ReadFile(root + "/etc/os-release"));
    if (os.empty()) os = OperatingSystemFromOsRelease(ReadFile(root + "/usr/lib/os-release"));
    utsname uts{};
    bool haveUname = uname(&uts) == 0;
    if (os.empty()) os = haveUname ? std::string(uts.sysname) + " " + uts.release : "Linux";
    _operatingSystem = os;

    std::string vendor = Trim(ReadFile(root + "/sys/class/dmi/id/sys_vendor"));
    std::string product = Trim(ReadFile(root + "/sys/class/dmi/id/product_name"));
    if (!product.empty()) {
        // The vendor is not repeated: "Acme" with "Acme Book" stays "Acme Book", while "Acme" with
        // "Book" becomes "Acme Book".
        _deviceModel = vendor.empty() || product.rfind(vendor, 0) == 0 ? product : vendor + " " + product;
    } else {
        _deviceModel = std::string(haveUname ? uts.machine : "unknown") + " desktop";
    }
}

}  // namespace Platform
