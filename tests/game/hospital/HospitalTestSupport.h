#pragma once
// Hospital scenes built in code: a walkable floor, the player and its managers, patient pools made from
// templates (body with agent, model with the patient controller and the event relay, effects), the
// patient manager with its queue slots, spawn points and exit, beds with their zones and stacks, and
// the reception. Frames run through the real frame loop, navigation and animation.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Register.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/audio/Register.h"
#include "engine/look/Material.h"
#include "engine/look/MeshRenderer.h"
#include "engine/look/Register.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Register.h"
#include "game/frame/Constants.h"
#include "game/hospital/Bed.h"
#include "game/hospital/BedZone.h"
#include "game/hospital/PatientAnimControl.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/hospital/ReceptionDesk.h"
#include "game/hospital/ReceptionZone.h"
#include "game/hospital/Register.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/Register.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/Register.h"
#include "game/zones/ZoneCollider.h"
#include "tests/game/player/GameTestSupport.h"

namespace game::test {

using engine::Object;
using engine::Transform;
using Refs = std::map<std::string, Object*>;

// The money values of a test scene, in currency.
struct MoneyValues {
    int perBill = 10;
    int reception = 30;
    int basic = 50;
    int erMin = 30;
    int erMax = 60;
};

class HospitalTest : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;
    static constexpr int kReceptionLayer = 8;
    static constexpr int kBedLayer = 9;
    static constexpr int kDoorOutLayer = 10;

    void SetUp() override {
        GameTest::SetUp();
        engine::Layers::names()[kReceptionLayer] = "Reception";
        engine::Layers::names()[kBedLayer] = "Bed";
        engine::Layers::names()[kDoorOutLayer] = "DoorOut";
        engine::RegisterUiTypes();
        engine::RegisterNavTypes();
        engine::RegisterAnimTypes();
        engine::RegisterAudioTypes();
        engine::RegisterLookTypes();
        RegisterZoneTypes();
        RegisterPresentationTypes();
        RegisterHospitalTypes();
        engine::NavMesh::autoRebuild = true;
        engine::Random::InitState(7);
        MakeCamera(Vector3(0.0f, 10.0f, -10.0f), Vector3(45.0f, 0.0f, 0.0f));
        MakeFloor();
    }

    // Loaded assets (the patient controller, the sound clips) go with the case: left to the end of the
    // program they would outlive the object table they are registered in.
    void TearDown() override {
        GameTest::TearDown();
        engine::Resources::UnloadAll();
    }

    // ---- the world ----

    void MakeFloor() {
        GameObject* floor = GameObject::Create("Floor");
        auto* surface = floor->AddComponent<engine::NavMeshSurface>();
        surface->size = Vector3(40.0f, 0.0f, 40.0f);
        surface->agentRadius = 0.3f;
    }

    // A plain marker object on a layer, in the scene.
    static GameObject* Marker(const std::string& name, const Vector3& position, int layer = 0) {
        GameObject* object = GameObject::Create(name);
        object->layer = layer;
        object->transform()->SetPosition(position);
        return object;
    }

    // The player far from every zone, its manager, money, audio; the pools are made by MakePools.
    void MakePlayerAndManagers(const MoneyValues& values = {}, float standTime = 0.05f) {
        player = MakePlayer(Vector3(15.0f, 0.0f, 15.0f), standTime);
        playerManager = MakePlayerManager(player);
        auto money = std::make_unique<MoneyScriptable>();
        money->PerBill = values.perBill;
        money->Reception = values.reception;
        money->Basic = values.basic;
        money->ER_Min = values.erMin;
        money->ER_Max = values.erMax;
        GameObject* object = GameObject::CreateDetached("MoneyManager");
        auto* manager = object->AddComponent<MoneyManager>();
        engine::ApplyFields(*manager, {{"_moneyValue", "money"}}, {{"money", money.get()}});
        moneyAssets_.push_back(std::move(money));
        Attach(object);
        MakeAudio();
    }

    void MakeAudio() {
        GameObject* object = GameObject::CreateDetached("AudioManager");
        GameObject* moneySource = Child(object, "MoneySource", Vector3::zero);
        GameObject* finishSource = Child(object, "FinishSource", Vector3::zero);
        GameObject* treatmentSource = Child(object, "TreatmentSource", Vector3::zero);
        moneySource->AddComponent<engine::AudioSource>();
        finishSource->AddComponent<engine::AudioSource>();
        treatmentSource->AddComponent<engine::AudioSource>();
        audio = object->AddComponent<AudioManager>();
        engine::ApplyFields(*audio,
                            {{"_moneyAudioSource", "money"},
                             {"_treatmentFinishAudioSource", "finish"},
                             {"_treatmentAudioSource", "treatment"}},
                            {{"money", moneySource}, {"finish", finishSource}, {"treatment", treatmentSource}});
        Attach(object);
    }

    // ---- patients ----

    // A patient template: the body with its agent and `T`, a model child with the patient controller and
    // the event relay, a heal effect and an ill effect. `extra` adds the variant's own parts and fields.
    template <class T = PatientControl>
    GameObject* PatientTemplate(const std::string& poolId,
                                const std::function<void(GameObject*, nlohmann::json&, Refs&)>& extra = {}) {
        GameObject* body = GameObject::CreateDetached(poolId);
        body->tag = "Patient";
        auto* agent = body->AddComponent<engine::NavMeshAgent>();
        agent->radius = 0.3f;
        agent->speed = 3.0f;
        GameObject* model = Child(body, "Model", Vector3::zero);
        auto* animator = model->AddComponent<engine::Animator>();
        animator->runtimeAnimatorController =
            engine::Ref<engine::AnimatorController>(PatientController());
        GameObject* heal = Child(body, "FX_Heal", Vector3::zero);
        GameObject* ill = Child(body, "FX_PoisonBubble", Vector3(0.0f, 2.0f, 0.0f));
        T* patient = body->AddComponent<T>();
        nlohmann::json fields = {{"_healVFX", "heal"}, {"_illVFX", "ill"}};
        Refs refs{{"heal", heal}, {"ill", ill}};
        if (extra) extra(body, fields, refs);
        engine::ApplyFields(*patient, fields, refs);
        auto* relay = model->AddComponent<PatientAnimControl>();
        engine::ApplyFields(*relay, {{"_patientControl", "body"}}, {{"body", body}});
        return body;
    }

    static engine::AnimatorController* PatientController() {
        return dynamic_cast<engine::AnimatorController*>(engine::Resources::LoadOrThrow("Controllers/Patient"));
    }

    // The pool manager with the banknote pool and one pool per template, parked below the exit.
    PoolManager* MakePools(const std::vector<std::pair<GameObject*, int>>& templates, int banknotes = 60) {
        moneyTemplate_ = GameObject::CreateDetached("Money");
        moneyTemplate_->layer = kMoneyLayer;
        poolParent = GameObject::Create("Pool");
        poolParent->transform()->SetPosition(Vector3(0.0f, -10.0f, 0.0f));
        nlohmann::json entries = {{{"Object", "money"}, {"Amount", banknotes}}};
        Refs refs{{"money", moneyTemplate_}, {"parent", poolParent}};
        for (size_t i = 0; i < templates.size(); ++i) {
            const std::string key = "t" + std::to_string(i);
            refs[key] = templates[i].first;
            entries.push_back({{"Object", key}, {"Amount", templates[i].second}});
        }
        GameObject* object = GameObject::CreateDetached("PoolManager");
        pools = object->AddComponent<PoolManager>();
        engine::ApplyFields(*pools, {{"_poolsToCreate", entries}, {"_poolParent", "parent"}}, refs);
        Attach(object);
        return pools;
    }

    // The two walk-in pools of the game.
    void MakeWalkInPools(int amount = 2) {
        MakePools({{PatientTemplate(PoolID::Patient_Stomachache), amount},
                   {PatientTemplate(PoolID::Patient_Headache), amount}});
    }

    // The patient manager: `slots` queue slots 1 m apart along -z from (0, 0, 0), facing the desk; the
    // spawn points and the exit to the side.
    PatientManager* MakePatientManager(int slots = 3, nlohmann::json fields = {}) {
        GameObject* object = GameObject::CreateDetached("PatientManager");
        Refs refs;
        nlohmann::json slotNames = nlohmann::json::array();
        for (int i = 0; i < slots; ++i) {
            const std::string name = "Slot" + std::to_string(i);
            GameObject* slot = Marker(name, Vector3(0.0f, 0.0f, -1.0f * static_cast<float>(i)), kReceptionLayer);
            slot->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
            refs[name] = slot;
            slotNames.push_back(name);
        }
        refs["spawn"] = Marker("Spawn", Vector3(-6.0f, 0.0f, -6.0f));
        refs["firstSpawn"] = Marker("FirstSpawn", Vector3(-6.0f, 0.0f, -2.0f));
        doorOut = Marker("DoorOut", Vector3(-8.0f, 0.0f, 6.0f), kDoorOutLayer);
        refs["door"] = doorOut;
        fields["_patientQueueSlots"] = slotNames;
        fields["_spawnPoint"] = "spawn";
        fields["_firstSpawnPoint"] = "firstSpawn";
        fields["_doorOut"] = "door";
        if (!fields.contains("_minInterval")) fields["_minInterval"] = 100.0f;
        if (!fields.contains("_maxInterval")) fields["_maxInterval"] = 100.0f;
        patients = object->AddComponent<PatientManager>();
        engine::ApplyFields(*patients, fields, refs);
        Attach(object);
        return patients;
    }

    // ---- beds ----

    struct BedParts {
        Bed* bed = nullptr;
        BedZone* zone = nullptr;
        MoneyStack* stack = nullptr;
        engine::Canvas* gaugeCanvas = nullptr;
        engine::Canvas* zoneCanvas = nullptr;
    };

    // A bed at `position`: its PatientStart on the floor beside it (layer "Bed"), the nurse, turn and stop
    // points, a money stack of 4 places, and a bed zone around it with a gauge of `gaugeTime` seconds.
    // Under `parent` when one is given (an inactive group keeps the bed locked).
    BedParts MakeBed(const std::string& name, const Vector3& position, float gaugeTime = 1.0f,
                     engine::Transform* parent = nullptr) {
        BedParts parts;
        GameObject* stackObject = GameObject::CreateDetached(name + "Stack");
        stackObject->transform()->SetPosition(position + Vector3(2.0f, 0.0f, 0.0f));
        GameObject* bills = Child(stackObject, "Bills", Vector3::zero);
        Refs stackRefs{{"bills", bills}};
        nlohmann::json slotNames = nlohmann::json::array();
        for (int i = 0; i < 4; ++i) {
            const std::string slotName = "Slot" + std::to_string(i);
            stackRefs[slotName] = Child(stackObject, slotName, Vector3(0.5f * static_cast<float>(i), 0.0f, 0.0f));
            slotNames.push_back(slotName);
        }
        parts.stack = stackObject->AddComponent<MoneyStack>();
        engine::ApplyFields(*parts.stack, {{"_stackParent", "bills"}, {"_stackSlots", slotNames}}, stackRefs);
        Attach(stackObject);

        GameObject* zoneObject =
            ZoneTrigger(name + "Zone", position + Vector3(0.0f, 0.0f, -1.5f), Vector3(2.0f, 1.0f, 2.0f));
        zoneObject->tag = "BedZone";
        zoneObject->AddComponent<ZoneCollider>();
        GameObject* marking = Child(zoneObject, "Marking", Vector3::zero);
        GameObject* gaugeObject = Child(zoneObject, "Gauge", Vector3::zero);
        parts.gaugeCanvas = gaugeObject->AddComponent<engine::Canvas>();
        auto* gauge = gaugeObject->AddComponent<engine::Image>();
        parts.zoneCanvas = marking->AddComponent<engine::Canvas>();
        parts.zone = zoneObject->AddComponent<BedZone>();

        GameObject* bedObject = GameObject::CreateDetached(name);
        bedObject->transform()->SetPosition(position);
        GameObject* start = Child(bedObject, "PatientStart", Vector3(0.0f, 0.0f, -0.8f));
        start->layer = kBedLayer;
        GameObject* nurse = Child(bedObject, "NurseAIPos", Vector3(1.0f, 0.0f, -0.8f));
        nurse->layer = kBedLayer;
        GameObject* turn = Child(bedObject, "ERTurn", Vector3(0.0f, 0.0f, -3.0f));
        GameObject* stop = Child(bedObject, "ERStop", Vector3(-1.0f, 0.0f, -0.8f));
        stop->layer = kBedLayer;
        parts.bed = bedObject->AddComponent<Bed>();
        engine::ApplyFields(*parts.zone,
                            {{"_zoneCollider", "self"},
                             {"_zoneObject", "marking"},
                             {"_gaugeCanvas", "gauge"},
                             {"_gauge", "gauge"},
                             {"GAUGE_MAX_TIME", gaugeTime},
                             {"_zoneCanvas", "marking"},
                             {"_bed", "bed"}},
                            {{"self", zoneObject}, {"marking", marking}, {"gauge", gaugeObject}, {"bed", bedObject}});
        (void)gauge;
        engine::ApplyFields(*parts.bed,
                            {{"_moneyStack", "stack"},
                             {"_patientStart", "start"},
                             {"_nurseAIPos", "nurse"},
                             {"_eRTurn", "turn"},
                             {"_eRStop", "stop"},
                             {"_bedZone", "zone"}},
                            {{"stack", stackObject},
                             {"start", start},
                             {"nurse", nurse},
                             {"turn", turn},
                             {"stop", stop},
                             {"zone", zoneObject}});
        Attach(zoneObject);
        if (parent) engine::World::LinkParent(*bedObject->transform(), parent);
        Attach(bedObject);
        return parts;
    }

    // ---- reception ----

    struct ReceptionParts {
        ReceptionZone* zone = nullptr;
        ReceptionDesk* desk = nullptr;
        MoneyStack* stack = nullptr;
        engine::Canvas* gaugeCanvas = nullptr;
        engine::Canvas* sign = nullptr;
        engine::Canvas* zoneCanvas = nullptr;
    };

    // The reception zone at (3, 0, 0) beside the front slot, the desk and its stack. The desk opens the
    // reception when it is created, so tests that drive the line alone leave it out.
    ReceptionParts MakeReception(float gaugeTime = 1.0f, bool withDesk = true) {
        ReceptionParts parts;
        GameObject* stackObject = GameObject::CreateDetached("DeskStack");
        stackObject->transform()->SetPosition(Vector3(3.0f, 0.0f, 3.0f));
        GameObject* bills = Child(stackObject, "Bills", Vector3::zero);
        GameObject* slot = Child(stackObject, "Slot0", Vector3::zero);
        parts.stack = stackObject->AddComponent<MoneyStack>();
        engine::ApplyFields(*parts.stack, {{"_stackParent", "bills"}, {"_stackSlots", {"slot"}}},
                            {{"bills", bills}, {"slot", slot}});
        Attach(stackObject);

        GameObject* deskObject = nullptr;
        if (withDesk) {
            deskObject = GameObject::CreateDetached("ReceptionDesk");
            deskObject->transform()->SetPosition(Vector3(1.5f, 0.0f, 1.0f));
            parts.desk = deskObject->AddComponent<ReceptionDesk>();
            engine::ApplyFields(*parts.desk, {{"_moneyStack", "stack"}}, {{"stack", stackObject}});
        }

        GameObject* zoneObject = ZoneTrigger("ReceptionZone", Vector3(3.0f, 0.0f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
        zoneObject->AddComponent<ZoneCollider>();
        GameObject* marking = Child(zoneObject, "Marking", Vector3::zero);
        GameObject* gaugeObject = Child(zoneObject, "Gauge", Vector3::zero);
        GameObject* signObject = Child(zoneObject, "NoMoreBed", Vector3::zero);
        parts.zoneCanvas = marking->AddComponent<engine::Canvas>();
        parts.gaugeCanvas = gaugeObject->AddComponent<engine::Canvas>();
        gaugeObject->AddComponent<engine::Image>();
        parts.sign = signObject->AddComponent<engine::Canvas>();
        parts.zone = zoneObject->AddComponent<ReceptionZone>();
        Refs refs{{"self", zoneObject}, {"marking", marking}, {"gauge", gaugeObject}, {"sign", signObject}};
        nlohmann::json fields = {{"_zoneCollider", "self"}, {"_zoneObject", "marking"}, {"_gaugeCanvas", "gauge"},
                                 {"_gauge", "gauge"},       {"GAUGE_MAX_TIME", gaugeTime}, {"_zoneCanvas", "marking"},
                                 {"_noMoreBedCanvas", "sign"}};
        if (deskObject) {
            refs["desk"] = deskObject;
            fields["_receptionDesk"] = "desk";
        }
        engine::ApplyFields(*parts.zone, fields, refs);
        Attach(zoneObject);
        if (deskObject) Attach(deskObject);
        return parts;
    }

    // ---- driving ----

    // Steps until `done` holds; false when it did not within `seconds` of frames.
    bool RunUntil(const std::function<bool()>& done, float seconds = 20.0f) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine::FrameLoop::Get().Step(kFrame);
        }
        return done();
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

    // Puts the player into a zone and lets it stand there until it may activate zones.
    void StandIn(const Vector3& at) {
        Teleport(player, at);
        ASSERT_TRUE(RunUntil([this] { return player->CanActivateZone(); }, 2.0f)) << "the player never became active";
    }
    void Leave() {
        Teleport(player, Vector3(15.0f, 0.0f, 15.0f));
        Frames(3, kFrame);
    }

    // The patients lent out of the pools right now.
    std::vector<PatientControl*> ActivePatients() const {
        std::vector<PatientControl*> out;
        for (const Pool& pool : pools->pools())
            for (const auto& object : pool.Objects)
                if (object && object->activeInHierarchy())
                    if (auto* patient = object->GetComponent<PatientControl>()) out.push_back(patient);
        return out;
    }

    // A part of a patient by its path under the patient; a missing part fails the test (thrown).
    static GameObject* PartOf(const PatientControl* patient, const std::string& path) {
        engine::Transform* part = patient->transform()->Find(path);
        if (!part)
            throw std::runtime_error("the patient '" + patient->gameObject()->name + "' has no part '" + path + "'");
        return part->gameObject();
    }

    static std::string PoolOf(const PatientControl* patient) {
        for (const Pool& pool : PoolManager::Instance()->pools())
            for (const auto& object : pool.Objects)
                if (object.get() == patient->gameObject()) return pool.PoolID;
        return {};
    }

    PlayerControl* player = nullptr;
    PlayerManager* playerManager = nullptr;
    AudioManager* audio = nullptr;
    PoolManager* pools = nullptr;
    GameObject* poolParent = nullptr;
    PatientManager* patients = nullptr;
    GameObject* doorOut = nullptr;
};

}  // namespace game::test
