#include "kit/event/KEvent.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "kit/update/Guard.h"
#include "kit/update/KAsync.h"

namespace kit {

namespace {

std::atomic<std::uint64_t>& SourceCounter() {
    static std::atomic<std::uint64_t> counter{0};
    return counter;
}

// Never destroyed: sources dying at exit still forget their dispatchers.
struct Registry {
    std::shared_ptr<KEvent::Dispatcher> global = std::make_shared<KEvent::Dispatcher>();
    std::unordered_map<std::uint64_t, std::shared_ptr<KEvent::Dispatcher>> owners;
};
Registry& R() {
    static Registry* registry = new Registry();
    return *registry;
}

// Tags of nested-dispatch log lines; a stream of its own so the game's random sequence is not touched.
int NextTag() {
    static engine::RandomSource source(4711);
    return source.Range(0, 10000);
}

}  // namespace

IKEventSource::IKEventSource() : eventSourceId_(++SourceCounter()) {}
IKEventSource::IKEventSource(const IKEventSource&) : eventSourceId_(++SourceCounter()) {}
IKEventSource::~IKEventSource() { KEvent::Forget(eventSourceId_); }

KEvent::Dispatcher& KEvent::global() { return *R().global; }

KEvent::Dispatcher* KEvent::Get(const IKEventSource& owner, bool autoNew) {
    auto& owners = R().owners;
    auto found = owners.find(owner.eventSourceId());
    if (found != owners.end()) return found->second.get();
    if (!autoNew) return nullptr;
    return owners.emplace(owner.eventSourceId(), std::make_shared<Dispatcher>()).first->second.get();
}

void KEvent::Forget(std::uint64_t eventSourceId) { R().owners.erase(eventSourceId); }

KEvent::Dispatcher::~Dispatcher() {
    // Only a dispatcher nobody shares can die with dispatches still postponed (shared ones are kept alive
    // by their waits): those waits must not run on a dead dispatcher.
    for (const auto& check : pending_) KAsync::Kill(check);
}

void KEvent::Dispatcher::AddEntry(const std::string& eventName, std::size_t arity, Listener listener) {
    auto& lists = map_[eventName];
    ListPtr& list = lists[arity];
    if (!list) {
        list = std::make_shared<List>();
    } else if (list.use_count() > 1) {
        list = std::make_shared<List>(*list);  // a running dispatch holds the old one
    }
    std::erase_if(*list, [&](const Listener& l) { return l.id == listener.id; });
    list->push_back(std::move(listener));
}

void KEvent::Dispatcher::RemoveEntry(const std::string& eventName, std::size_t arity, const CallableId& id) {
    auto found = map_.find(eventName);
    if (found == map_.end()) return;
    ListPtr& list = found->second[arity];
    if (!list) return;
    auto match = [&](const Listener& l) { return l.id == id; };
    if (std::none_of(list->begin(), list->end(), match)) return;
    if (list.use_count() > 1) list = std::make_shared<List>(*list);
    std::erase_if(*list, match);
}

void KEvent::Dispatcher::AddListeners(const std::vector<std::pair<std::string, Callable<void()>>>& pairs) {
    for (const auto& [name, handler] : pairs) Add(name, handler);
}

void KEvent::Dispatcher::RemoveListeners(const std::vector<std::pair<std::string, Callable<void()>>>& pairs) {
    for (const auto& [name, handler] : pairs) Remove(name, handler);
}

void KEvent::Dispatcher::Clear(const std::string& eventName) {
    auto found = map_.find(eventName);
    if (found == map_.end()) return;
    for (ListPtr& list : found->second) list.reset();
}

void KEvent::Dispatcher::Reset() {
    map_.clear();
    dispatching_ = false;
}

std::size_t KEvent::Dispatcher::ListenerCount(const std::string& eventName, int arity) const {
    auto found = map_.find(eventName);
    if (found == map_.end() || arity < 0 || arity > MAX_PARAMS) return 0;
    const ListPtr& list = found->second[static_cast<std::size_t>(arity)];
    return list ? list->size() : 0;
}

void KEvent::Dispatcher::DispatchArity(const std::string& eventName, std::size_t arity, Values values) {
    auto found = map_.find(eventName);
    if (found == map_.end()) return;
    const ListPtr& list = found->second[arity];
    if (!list || list->empty()) return;
    // The list as it is now: later changes make a new list and leave this dispatch alone.
    const ListPtr snapshot = list;
    TryDispatch(snapshot, values);
}

void KEvent::Dispatcher::TryDispatch(const ListPtr& snapshot, const Values& values) {
    if (!dispatching_) {
        // A listener may end this dispatcher's owner, which drops the registry's hold on it: the
        // dispatch keeps it alive until its last listener has run.
        const std::shared_ptr<Dispatcher> keep = weak_from_this().lock();
        dispatching_ = true;
        for (const Listener& listener : *snapshot) {
            if (auto error = TryRun([&] { listener.invoke(listener.callable.get(), values); })) {
                engine::Debug::LogWarning(*error);
                break;
            }
        }
        dispatching_ = false;
        return;
    }

    const int tag = NextTag();
    engine::Debug::LogWarning(engine::Format("[{0}] Nested event dispatching {1} --> delaying: {2}", "KEvent", tag, delayCount));
    delayCount += 1;
    // A shared dispatcher is kept alive by its wait; an unshared one kills its waits when it dies.
    const std::shared_ptr<Dispatcher> keep = weak_from_this().lock();
    Dispatcher* self = this;
    const auto check = std::make_shared<Callable<bool()>>();
    *check = Callable<bool()>([self, keep] { return !self->dispatching_; });
    pending_.push_back(*check);
    KAsync::WaitUntil(
        *check,
        [self, keep, check, snapshot, values, tag] {
            std::erase(self->pending_, *check);
            self->TryDispatch(snapshot, values);
            self->delayCount -= 1;
            engine::Debug::Log(engine::Format("Callback --> {0} :: {1}", tag, self->delayCount));
        },
        0);
}

}  // namespace kit
