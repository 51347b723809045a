#pragma once
// The user record: one JSON record in the local file "UserData" and a coin balance of any size in
// "UserData_BigCoin" (both with name and content encoded, see FileSaveUtil). Loaded once per process.
//
// A file that is there but cannot be read as what it should hold is moved aside (FileSaveUtil::MoveAside)
// before anything new is written over its name, so a damaged record is never lost without a trace.
#include <gmpxx.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace shell {

class User {
public:
    // The record as stored: one member per field, named as the field. Members this code does not know
    // (profile, skins, banners) are carried through loading and saving unchanged.
    class UserData {
    public:
        int adimpressionCount = 0;
        int isimpressionCount = 0;
        int rvimpressionCount = 0;
        std::string updateTime;  // local time of the last save, "en-US": "12/25/2026 11:35:01 PM"
        nlohmann::json others = nlohmann::json::object();

        // The record in "UserData"; a missing, empty or damaged one is replaced by a new record, saved at once.
        static UserData LoadFromLocal();
        // Stamps updateTime and writes the record to "UserData".
        void SaveToLocal();

        nlohmann::json ToJson() const;
        // None when the text is not a JSON object whose known members have their types.
        static std::optional<UserData> FromJson(const std::string& text);
    };

    static constexpr const char* kDataFile = "UserData";
    static constexpr const char* kBigCoinFile = "UserData_BigCoin";

    static void Init();
    // Writes the record and the coin balance when something changed since the last save.
    static void Save();

    static int AdImpressionCount();
    static void SetAdImpressionCount(int value);
    static int IsImpressionCount();
    static void SetIsImpressionCount(int value);
    static int RvImpressionCount();
    static void SetRvImpressionCount(int value);
    static const mpz_class& BigCoin();
    static void SetBigCoin(const mpz_class& value);

    static bool IsLoaded();
    static bool IsDirty();
    // Forgets the record held in memory (the files stay); for hosts and tests starting a new process life.
    static void Reset();

    // "M/d/yyyy h:mm:ss AM|PM" of the local time now.
    static std::string NowEnUs();
};

}  // namespace shell
