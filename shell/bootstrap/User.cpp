/*
 * Keeps the user's impression counters and coin balance in one in-process state, backed by two
 * encoded local files. The first access to a value loads both files through Init; setters change
 * memory and mark the state dirty, and Save writes both files only then. Unreadable content is
 * moved aside during loading, before a new record or balance takes over the file name. The state
 * has no lock, so calls from several threads need ordering by the caller.
 */
#include "shell/bootstrap/User.h"

#include <ctime>

#include "engine/core/Log.h"
#include "shell/bootstrap/FileSaveUtil.h"

namespace shell {

using nlohmann::json;

namespace {

struct State {
    std::optional<User::UserData> data;
    bool dirty = false;
    mpz_class bigCoin = 0;
};
State& S() {
    static State state;
    return state;
}

// Loads on first use, so accessors work without an earlier Init. Loading must not call back into
// this function, as the record is not set until it ends.
User::UserData& Data() {
    if (!S().data) User::Init();
    return *S().data;
}

// The order must match the pointer array in FromJson, and the names must match the keys in ToJson.
const char* const kCounters[] = {"adimpressionCount", "isimpressionCount", "rvimpressionCount"};

// Decimal text with an optional sign and surrounding white space, as a big integer.
std::optional<mpz_class> ParseBigInteger(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string digits = text.substr(first, last - first + 1);
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    // The digits are checked first because mpz_class throws on text it can't parse. So " -42\n"
    // gives -42, while "-", "1 2" and "4.5" give none.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    mpz_class value(digits, 10);
    return negative ? mpz_class(-value) : value;
}

}  // namespace

std::string User::NowEnUs() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

json User::UserData::ToJson() const {
    // Starts from the unknown members and sets the known ones last, so a known field wins over a
    // member of the same name in others.
    json record = others;
    record["adimpressionCount"] = adimpressionCount;
    record["isimpressionCount"] = isimpressionCount;
    record["rvimpressionCount"] = rvimpressionCount;
    record["updateTime"] = updateTime;
    return record;
}

std::optional<User::UserData> User::UserData::FromJson(const std::string& text) {
    // With exceptions switched off, a parse error comes back as a discarded value.
    json record = json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return std::nullopt;
    UserData data;
    int* counters[] = {&data.adimpressionCount, &data.isimpressionCount, &data.rvimpressionCount};
    for (size_t i = 0; i < 3; ++i) {
        auto it = record.find(kCounters[i]);
        // An absent counter keeps its 0, but one holding 1.5 or "3" refuses the whole record.
        if (it == record.end()) continue;
        if (!it->is_number_integer()) return std::nullopt;
        const long long value = it->get<long long>();
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        *counters[i] = static_cast<int>(value);
    }
    if (auto it = record.find("updateTime"); it != record.end()) {
        if (!it->is_string() && !it->is_null()) return std::nullopt;
        if (it->is_string()) data.updateTime = it->get<std::string>();
    }
    // The known members are removed so that others holds just what this code doesn't manage.
    for (const char* known : kCounters) record.erase(known);
    record.erase("updateTime");
    data.others = std::move(record);
    return data;
}

User::UserData User::UserData::LoadFromLocal() {
    // Load answers empty both for a missing file and for one it can't decode; the raw bytes read
    // further down tell the two apart.
    const std::string text = FileSaveUtil::Load(kDataFile, true, true);
    if (!text.empty())
        if (auto data = FromJson(text)) return *data;
    // Nothing there, or something that is not a record: keep the old file before a new one takes its name.
    if (FileSaveUtil::LoadBytes(kDataFile, true).value_or(std::vector<unsigned char>{}).size() > 0)
        FileSaveUtil::MoveAside(kDataFile, true, "is not a user record");
    UserData fresh;
    fresh.SaveToLocal();
    return fresh;
}

void User::UserData::SaveToLocal() {
    updateTime = NowEnUs();
    FileSaveUtil::Save(kDataFile, ToJson().dump(), true, true);
}

void User::Init() {
    State& s = S();
    // A repeated call keeps the record in memory but reads the balance from its file again.
    if (!s.data) s.data = UserData::LoadFromLocal();
    const std::string coins = FileSaveUtil::Load(kBigCoinFile, true, true);
    if (auto value = ParseBigInteger(coins)) {
        s.bigCoin = *value;
        return;
    }
    s.bigCoin = 0;
    // A file that holds something else than a number would be overwritten by the next save.
    if (FileSaveUtil::LoadBytes(kBigCoinFile, true).value_or(std::vector<unsigned char>{}).size() > 0)
        FileSaveUtil::MoveAside(kBigCoinFile, true, "is not a decimal number");
}

void User::Save() {
    State& s = S();
    // Both files are written even if one value changed, as a single flag covers them.
    if (s.dirty && s.data) {
        s.data->SaveToLocal();
        FileSaveUtil::Save(kBigCoinFile, s.bigCoin.get_str(10), true, true);
    }
    s.dirty = false;
}

int User::AdImpressionCount() { return Data().adimpressionCount; }
void User::SetAdImpressionCount(int value) {
    Data().adimpressionCount = value;
    S().dirty = true;
}
int User::IsImpressionCount() { return Data().isimpressionCount; }
void User::SetIsImpressionCount(int value) {
    Data().isimpressionCount = value;
    S().dirty = true;
}
int User::RvImpressionCount() { return Data().rvimpressionCount; }
void User::SetRvImpressionCount(int value) {
    Data().rvimpressionCount = value;
    S().dirty = true;
}
// The call to Data is there for its loading; the reference points into the shared state, so it
// shows later changes.
const mpz_class& User::BigCoin() {
    Data();
    return S().bigCoin;
}
void User::SetBigCoin(const mpz_class& value) {
    Data();
    S().bigCoin = value;
    S().dirty = true;
}

bool User::IsLoaded() { return S().data.has_value(); }
bool User::IsDirty() { return S().dirty; }
void User::Reset() { S() = State{}; }

}  // namespace shell
