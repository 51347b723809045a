/*
 * Gathers device facts on Linux from environment variables, gethostname, uname, the DMI product
 * file and /etc/os-release. Nothing read from the system is kept, so each query looks again. For
 * the language, the first usable locale variable goes to SystemLanguageFromLocale, which cuts the
 * name into a language and a rest and looks the language up in a table. A source that can't be
 * read gives an empty string or None, never an error, and the text queries fall back on what other
 * source they have.
 */
#include "engine/core/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

namespace engine {

namespace {

// A file that can't be opened leaves line empty, which callers take as no value. The newline is
// dropped by getline, other trailing space by the loop.
std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// The value of KEY="..." in /etc/os-release.
std::string OsReleaseValue(const std::string& key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // The equals sign is part of the match, so NAME does not pick up a line such as
        // NAME_EXTRA=.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        // Cuts the first and last characters of a quoted value. The size test comes first because
        // size() - 2 would wrap around for a single character.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

// A plain range test, which holds only while the codes run without gaps and None stays above
// Unknown.
bool IsDefinedSystemLanguage(int code) {
    return code >= static_cast<int>(SystemLanguage::Afrikaans) && code <= static_cast<int>(SystemLanguage::Unknown);
}

SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
    if (locale.empty()) return SystemLanguage::None;
    // Tested before the split: C.UTF-8 would otherwise be cut to "c", which is not in the table
    // and would read as Unknown.
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return SystemLanguage::English;
    // language[_territory][.codeset][@modifier]
    const size_t end = locale.find_first_of("_.@-");
    // pt_BR@euro splits into "pt" and "_BR@euro"; without a separator the whole name is the
    // language.
    std::string language = locale.substr(0, end);
    // The unsigned char cast matters because tolower is undefined for negative char values.
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // substr(npos) would throw, so a name without a separator gets an empty rest.
    std::string rest = end == std::string::npos ? "" : locale.substr(end);
    if (language == "zh") {
        // Taiwan, Hong Kong and Macau write traditional characters; the mainland and Singapore simplified.
        if (rest.find("TW") != std::string::npos || rest.find("HK") != std::string::npos ||
            rest.find("MO") != std::string::npos || rest.find("Hant") != std::string::npos)
            return SystemLanguage::ChineseTraditional;
        if (rest.find("CN") != std::string::npos || rest.find("SG") != std::string::npos ||
            rest.find("Hans") != std::string::npos)
            return SystemLanguage::ChineseSimplified;
        // No region or script to go by, as in plain "zh".
        return SystemLanguage::Chinese;
    }
    // Built once, on the first call that gets here. Several codes may share a language: he and iw,
    // id and in, nb, nn and no.
    static const std::map<std::string, SystemLanguage> kLanguages = {
        {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
        {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},     {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
        {"en", SystemLanguage::English},   {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
        {"el", SystemLanguage::Greek},     {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
        {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},    {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
        {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian},   {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
        {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},      {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},
        {"vi", SystemLanguage::Vietnamese},
    };
    auto found = kLanguages.find(language);
    return found == kLanguages.end() ? SystemLanguage::Unknown : found->second;
}

SystemLanguage SystemInfo::systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides, even when its language turns out Unknown; a
        // variable set to nothing is passed over.
        if (value && *value) return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::None;
}

std::string SystemInfo::deviceName() {
    char name[256] = {};
    // Holding back one byte of the zeroed buffer keeps the name terminated even if it is cut
    // short.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string SystemInfo::deviceModel() {
    std::string product = FirstLine("/sys/class/dmi/id/product_name");
    if (!product.empty()) return product;
    utsname info{};
    return uname(&info) == 0 ? std::string(info.machine) : std::string();
}

std::string SystemInfo::operatingSystem() {
    utsname info{};
    std::string kernel = uname(&info) == 0 ? std::string(info.sysname) + " " + info.release + " " + info.machine : "";
    const std::string distribution = OsReleaseValue("PRETTY_NAME");
    if (distribution.empty()) return kernel;
    // The comma appears only when both parts are there.
    return kernel.empty() ? distribution : distribution + ", " + kernel;
}

}  // namespace engine
