#pragma once
// The timeline of a played run: when each unlock zone was paid, when each progression level opened, and
// the money every ten seconds of game time. Written as CSV with the columns
//   time,event,name,money,progression
// where event is "start", "zone" (one row per unlock zone of the level, right after the start),
// "restored" (paid before this run), "unlock", "level", "money" or "healed" (a patient got up healed; its
// name is the patient's pool id).
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

class BotWorld;
class PatientControl;

struct BotEvent {
    float time = 0.0f;
    std::string event;
    std::string name;
    int money = 0;
    int progression = 0;
};

class BotTimeline {
public:
    static constexpr float MONEY_INTERVAL = 10.0f;
    // Unlocks restored from the store show up within this much game time of the start; no zone can be
    // paid that fast in play (standing still and paying take longer).
    static constexpr float RESTORE_WINDOW = 1.0f;
    static constexpr const char* CSV_HEADER = "time,event,name,money,progression";

    void Reset();
    // Notes what changed since the last call; `time` is the game time.
    void Observe(const BotWorld& world, float time);

    const std::vector<BotEvent>& events() const { return events_; }
    // Time of the unlock of `name` (the zone's key without "Unlock_"), or a negative value.
    float UnlockTime(const std::string& name) const;
    // Patients that got up healed in this run: walk-in and emergency ones.
    int healedWalkIns() const { return healedWalkIns_; }
    int healedEmergencies() const { return healedEmergencies_; }
    // Names of the things unlocked, in this run or restored.
    std::vector<std::string> Unlocked() const;
    std::string Csv() const;
    static std::string CsvRow(const BotEvent& event);

    // Also writes each event to `file` as it happens (the header first). A file that cannot be opened
    // is reported on the log once and the timeline is kept in memory only.
    void StreamTo(const std::filesystem::path& file);

private:
    void Add(BotEvent event);
    void ObservePatients(float time, int money, int progression);

    std::vector<BotEvent> events_;
    std::set<std::string> paid_;
    int level_ = -2;
    float nextMoneySample_ = 0.0f;
    bool started_ = false;
    int healedWalkIns_ = 0;
    int healedEmergencies_ = 0;
    // The pooled patients, found again only when the patient pools change, with the last phase seen.
    struct WatchedPatient {
        engine::Ref<PatientControl> patient;
        std::string pool;
        int lastPhase = 0;
    };
    std::vector<WatchedPatient> watched_;
    size_t watchedPools_ = 0, watchedObjects_ = 0;
    std::filesystem::path streamPath_;
    std::ofstream stream_;
};

}  // namespace game
