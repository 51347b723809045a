/*
 * Compares the hospital with what was stored at the previous call and records the differences as
 * timed events. Observe, called once per step, looks at zones, level, patients and money in turn,
 * and Add puts each event in memory and, when a file is open, in the CSV stream. StreamTo may come
 * before or after the first events, since it writes the stored ones out first. Reset forgets the
 * run and starts the same file over.
 */
#include "game/bot/BotTimeline.h"

#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "game/bot/BotWorld.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/PatientControl.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/UnlockZone.h"

namespace game {

namespace {
// "Unlock_BedA1" names the bed "BedA1".
std::string ThingName(const std::string& zoneKey) {
    // Only a prefix at the very start is cut; other keys come back whole.
    static const std::string prefix = "Unlock_";
    return zoneKey.rfind(prefix, 0) == 0 ? zoneKey.substr(prefix.size()) : zoneKey;
}

// A zone's key is its parent's name (or its own); hidden zones have not read it yet, so it is taken from
// the scene as the zone will.
std::string ZoneKey(const UnlockZone& zone) {
    if (!zone.nameKey().empty()) return zone.nameKey();
    const engine::Transform* parent = zone.transform()->parent();
    return parent ? parent->gameObject()->name : zone.gameObject()->name;
}

int Progression() {
    const ProgressionManager* progression = ProgressionManager::Instance();
    return progression ? progression->CurrentProgression() : 0;
}
}  // namespace

void BotTimeline::Reset() {
    events_.clear();
    paid_.clear();
    // Start value for the comparison in Observe, so that the first level seen, if it is not -2, is
    // logged.
    level_ = -2;
    nextMoneySample_ = 0.0f;
    started_ = false;
    healedWalkIns_ = 0;
    healedEmergencies_ = 0;
    watched_.clear();
    watchedPools_ = watchedObjects_ = 0;
    // A new run starts a new file.
    if (!streamPath_.empty()) StreamTo(streamPath_);
}

// Reset passes streamPath_ itself as `file`, so the error message must be built before the path is
// cleared.
void BotTimeline::StreamTo(const std::filesystem::path& file) {
    streamPath_ = file;
    // Opening a stream that is still open fails, so the previous file is closed first.
    stream_.close();
    stream_.open(file, std::ios::trunc);
    if (!stream_) {
        engine::Debug::LogError("Bot timeline: cannot write '" + file.string() + "'; the timeline is kept in memory");
        // With the path gone, the next Reset does not try the unwritable file again.
        streamPath_.clear();
        return;
    }
    stream_ << CSV_HEADER << "\n";
    for (const BotEvent& event : events_) stream_ << CsvRow(event) << "\n";
    stream_.flush();
}

// The row is written before the event is moved into the list; afterwards its strings could be
// empty. Flushing per row keeps the file complete up to the last event if the run breaks off.
void BotTimeline::Add(BotEvent event) {
    if (stream_.is_open()) {
        stream_ << CsvRow(event) << "\n";
        stream_.flush();
    }
    events_.push_back(std::move(event));
}

// Money and progression are read once, so all events of one call carry the same figures.
void BotTimeline::Observe(const BotWorld& world, float time) {
    const int money = BotWorld::Money();
    const int progression = Progression();
    if (!started_) {
        started_ = true;
        Add({time, "start", "", money, progression});
        // What the level has to open, so that a reader can tell a finished run from a short one.
        for (const UnlockZone* zone : world.AllUnlockZones()) Add({time, "zone", ThingName(ZoneKey(*zone)), money, progression});
    }
    // The insert stands last in the condition, so a key enters paid_ only once its zone is paid.
    // On later calls the insert fails and the zone is skipped, which gives one event per key.
    for (const UnlockZone* zone : world.AllUnlockZones()) {
        // A zone that never woke up has not read its progress yet; its key is still empty.
        if (zone->nameKey().empty() || !zone->IsPaid() || !paid_.insert(zone->nameKey()).second) continue;
        // Zones paid in an earlier run come back paid, and hidden, as the scene starts.
        const bool restored = time < RESTORE_WINDOW && !BotWorld::InPlay(zone);
        // Both conditions must hold for "restored": a zone paid early but still in play is logged
        // as "unlock".
        Add({time, restored ? "restored" : "unlock", ThingName(zone->nameKey()), money, progression});
    }
    if (const ProgressionManager* manager = ProgressionManager::Instance(); manager && manager->ProgressLevel() != level_) {
        level_ = manager->ProgressLevel();
        Add({time, "level", std::to_string(level_), money, progression});
    }
    ObservePatients(time, money, progression);
    if (time >= nextMoneySample_) {
        // Counted from now, not from the planned time, so a long gap gives one sample instead of a
        // burst.
        nextMoneySample_ = time + MONEY_INTERVAL;
        Add({time, "money", "", money, progression});
    }
}

// Works in two steps: refresh the list of patients when the pool counts change, then look for
// phase changes in that list.
void BotTimeline::ObservePatients(float time, int money, int progression) {
    const PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    auto isPatients = [](const Pool& pool) { return pool.PoolID.rfind("Patient_", 0) == 0; };  // not banknotes, ambulances
    size_t objects = 0;
    for (const Pool& pool : pools->pools())
        if (isPatients(pool)) objects += pool.Objects.size();
    if (pools->pools().size() != watchedPools_ || objects != watchedObjects_) {
        // A pool grew: list its patients, keeping what was seen of those already watched.
        std::vector<WatchedPatient> watched;
        for (const Pool& pool : pools->pools()) {
            if (!isPatients(pool)) continue;
            for (const auto& object : pool.Objects) {
                const engine::GameObject* body = object.get();
                PatientControl* patient = body ? body->GetComponent<PatientControl>() : nullptr;
                if (!patient) continue;
                // A patient not watched before starts at phase 0. Known ones keep their phase, so
                // that someone already Treated is not counted again after a refresh.
                int last = 0;
                for (const WatchedPatient& old : watched_)
                    if (old.patient.get() == patient) last = old.lastPhase;
                watched.push_back({engine::Ref<PatientControl>(patient), pool.PoolID, last});
            }
        }
        watched_ = std::move(watched);
        watchedPools_ = pools->pools().size();
        watchedObjects_ = objects;
    }
    for (WatchedPatient& watched : watched_) {
        const PatientControl* patient = watched.patient.get();
        if (!patient) continue;
        const int phase = static_cast<int>(patient->Phase());
        // Counts the change into Treated, not the state, so a patient who stays treated for many
        // frames counts once. A pooled body that leaves the phase and is treated again counts
        // anew.
        if (phase == static_cast<int>(PatientPhase::Treated) && watched.lastPhase != phase) {
            (patient->PatientIllness() == "Basic" ? healedWalkIns_ : healedEmergencies_) += 1;
            Add({time, "healed", watched.pool, money, progression});
        }
        watched.lastPhase = phase;
    }
}

// Expects the name without its prefix, "BedA1" rather than "Unlock_BedA1". Returns the first
// match, or -1 if there is none.
float BotTimeline::UnlockTime(const std::string& name) const {
    for (const BotEvent& event : events_)
        if ((event.event == "unlock" || event.event == "restored") && event.name == name) return event.time;
    return -1.0f;
}

std::vector<std::string> BotTimeline::Unlocked() const {
    std::vector<std::string> names;
    for (const BotEvent& event : events_)
        if (event.event == "unlock" || event.event == "restored") names.push_back(event.name);
    return names;
}

// Fields are joined without quotes, so names must not contain commas. An unlock at 12.5 s with 40
// money and progression 3 reads "12.50,unlock,BedA1,40,3".
std::string BotTimeline::CsvRow(const BotEvent& event) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", event.time);
    std::ostringstream row;
    row << time << ',' << event.event << ',' << event.name << ',' << event.money << ',' << event.progression;
    return row.str();
}

// Shares the header and CsvRow with the stream, so both give the same rows.
std::string BotTimeline::Csv() const {
    std::string csv = std::string(CSV_HEADER) + "\n";
    for (const BotEvent& event : events_) csv += CsvRow(event) + "\n";
    return csv;
}

}  // namespace game
