#pragma once
// What the device says about itself: the user's language (from the locale), and the device's name, model
// and operating system as the app shell reports them.
#include <string>

namespace engine {

// The engine's system-language codes; 43 is the value for no language at all.
enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
    Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
    Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
    Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
    Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
    Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41,
    Unknown = 42, None = 43
};

// A real language (Afrikaans to Unknown); None and values outside the enumeration are not.
bool IsDefinedSystemLanguage(int code);

// A POSIX locale name ("ko_KR.UTF-8", "ja_JP", "pt_BR@euro", "C") as a system language: the C and POSIX
// locales read English, an empty name None, a language this table does not know Unknown.
SystemLanguage SystemLanguageFromLocale(const std::string& locale);

class SystemInfo {
public:
    // The locale that names the language of messages, in POSIX order: LC_ALL, LC_MESSAGES, LANG.
    static SystemLanguage systemLanguage();
    static std::string deviceName();       // the host name
    static std::string deviceModel();      // the machine's product name, else its processor architecture
    static std::string operatingSystem();  // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64"
};

}  // namespace engine
