/*
 * Shows views, which are instances of template objects, on a KView's layers. ShowView() works out
 * the layer and passes on to ShowViewOnLayer(), which reuses a hidden context or makes a new one;
 * the context's Show() then builds the instance if needed and puts itself on the layer's stack.
 * Hide() only deactivates the instance, so the context can be shown again until FreeUpRam()
 * destroys it. View hooks run through TriggerCallback(), which keeps the static _contextStack and
 * logs a failing hook as a warning.
 */
#include "kit/view/KView.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "kit/update/Guard.h"
#include "kit/update/KApi.h"

namespace kit {

std::vector<KViewContext*> KView::_contextStack;
std::map<std::string, KView*> KView::_kViewMap;
KView* KView::_defaultInst = nullptr;

namespace {

constexpr const char* kNoDefault = "KView's default instance not found!";

void Warn(const std::string& message) { engine::Debug::LogWarning(message); }

}  // namespace

// ---- layers ----

bool KViewLayer::HideAt(int stackIndex) {
    if (stackIndex < 0 || stackIndex >= static_cast<int>(stack.size())) return false;
    // Hide() takes the view off the stack itself, so later indices move down: after HideAt(0) the
    // view that was at 1 is at 0.
    stack[static_cast<size_t>(stackIndex)]->Hide();
    return true;
}

bool KViewLayer::HideLast() {
    if (stack.empty()) return false;
    stack.back()->Hide();
    return true;
}

void KViewLayer::HideAll() {
    // Last to first, over the views shown now (hide callbacks may change the stack).
    const std::vector<KViewContext*> shown = stack;
    // The search skips views that an earlier hide callback already took off the stack. Entries are
    // compared by address before any is used.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (std::find(stack.begin(), stack.end(), *it) != stack.end()) (*it)->Hide();
}

// ---- contexts ----

IKViewTransition* KViewContext::Transition() const {
    engine::Component* component = viewTrans.get();
    return component ? dynamic_cast<IKViewTransition*>(component) : nullptr;
}

// Runs a view hook with this context on top of the stack, so KView::currentContext() answers it
// from inside the hook. If a hook of A shows B, the stack goes [A], [A, B] while a hook of B runs,
// and back to [A].
template <class F>
void KViewContext::TriggerCallback(F&& callback) {
    auto& stack = KView::_contextStack;
    bool pushed = false;
    // Happens when a hook triggers another hook of its own context, for instance by hiding itself.
    // The entry then belongs to the outer call, so this one does not pop it.
    if (!stack.empty() && stack.back() == this) {
        Warn("Something wrong? Same context pushed twice?");
    } else {
        stack.push_back(this);
        pushed = true;
    }
    if (auto error = TryRun(std::forward<F>(callback))) Warn(*error);
    // The hook may have changed the stack, as DestroyView() does by erasing its context, so the
    // top is checked before popping.
    if (stack.empty() || stack.back() != this) {
        Warn("Something wrong! Popping context out of order!");
    } else if (pushed) {
        stack.pop_back();
    }
}

bool KViewContext::CreateInstance() {
    engine::GameObject* original = info->templateObject.get();
    if (!original) {
        Warn("View template not found <" + info->viewId);
        return false;
    }
    if (holder) engine::Object::Destroy(holder->gameObject());  // an instance destroyed behind our back
    engine::GameObject* container = engine::GameObject::Create("[Container] " + info->viewId);
    container->transform()->SetParent(layer->parent.get(), false);
    auto* rect = container->AddComponent<engine::RectTransform>();
    // Anchors at the parent's opposite corners with a zero size delta stretch the container over
    // the whole layer.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    holder = rect;

    engine::GameObject* instance = engine::World::Get().Instantiate(*original, container->transform(), false);
    instance->name = info->viewId;
    instance->SetActive(true);
    viewGO = instance;
    // viewGO is set and the instance active before Init runs, so Init can use both. The transition
    // and animation are looked up afterwards, so that components added by Init can be found.
    if (auto* init = instance->GetComponent<IKViewInit>()) TriggerCallback([this, init] { init->Init(*this); });
    // The reference stores a component, so the interface is cast across to it here and back again
    // in Transition(). A view without a transition gives null both ways, and its hooks are
    // skipped.
    viewTrans = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(instance->GetComponent<IKViewTransition>()));
    anim = instance->GetComponent<engine::Animation>();
    return true;
}

void KViewContext::Show() {
    // A layer without stacking swaps views: the last one is hidden first, so its hide hooks run
    // before this view's Init and show hooks.
    if (!layer->allowStack) layer->HideLast();
    if (!viewGO && !CreateInstance()) {
        isVisible = false;
        return;
    }
    // OnBeforeShow runs while isVisible is still false and the view is not yet on the stack;
    // OnAfterShow runs with both done.
    if (Transition()) TriggerCallback([this] { Transition()->OnBeforeShow(); });
    if (engine::Animation* animation = anim.get()) animation->Play();
    isVisible = true;
    if (engine::GameObject* instance = viewGO.get()) instance->SetActive(true);
    layer->stack.push_back(this);
    // A reused container still has its old place among its siblings. Moving it to the end makes
    // the sibling order follow the stack.
    if (layer->allowStack && holder) holder->transform()->SetAsLastSibling();
    KEventExtension::Dispatch(*kView, KView::EVENT_SHOW, layer->id, info->viewId);
    if (Transition()) TriggerCallback([this] { Transition()->OnAfterShow(); });
}

// Keeps the instance for the next Show(). OnBeforeHide can still read viewData and finds the view
// on its stack; by OnAfterHide the data is gone and the instance inactive.
void KViewContext::Hide() {
    if (Transition()) TriggerCallback([this] { Transition()->OnBeforeHide(); });
    isVisible = false;
    viewData.reset();
    std::erase(layer->stack, this);
    if (engine::GameObject* instance = viewGO.get()) instance->SetActive(false);
    if (Transition()) TriggerCallback([this] { Transition()->OnAfterHide(); });
}

void KViewContext::DestroyView() {
    if (isVisible) {
        Warn("Deleting a visible view?");
        isVisible = false;
        viewData.reset();
        // A view destroyed while visible leaves its layer here without its hide hooks being run.
        std::erase(layer->stack, this);
    }
    if (engine::GameObject* instance = viewGO.get()) engine::Object::Destroy(instance);
    if (engine::RectTransform* container = holder.get()) engine::Object::Destroy(container->gameObject());
    viewGO.Reset();
    holder.Reset();
    viewTrans.Reset();
    anim.Reset();
    // The context may be freed right after this, as in FreeUpRam(), so currentContext() must not
    // be left pointing to it.
    std::erase(KView::_contextStack, this);
}

std::string KViewContext::ToString() const {
    return "KViewContext [layerId:" + layer->id + " viewId:" + info->viewId + " KViewId: " + kView->kViewId + "]";
}

// ---- KView ----

KViewContext* KView::currentContext() { return _contextStack.empty() ? nullptr : _contextStack.back(); }

KView* KView::defaultInstance() { return _defaultInst && _defaultInst->IsAlive() ? _defaultInst : nullptr; }

KView* KView::GetKViewById(const std::string& kViewId) {
    auto found = _kViewMap.find(kViewId);
    return found == _kViewMap.end() || !found->second->IsAlive() ? nullptr : found->second;
}

void KView::Awake() {
    if (useAsDefault) {
        if (!defaultInstance()) {
            _defaultInst = this;
            DontDestroyOnLoad(gameObject());
        } else {
            // Clearing the flag lets FindKView() address this KView by its kViewId rather than
            // take it for the default.
            useAsDefault = false;
            Warn("Multiple KView instances enabled <useAsDefault>!");
        }
    }
    for (size_t i = 0; i < viewLayers.size(); ++i) viewLayers[i].index = static_cast<int>(i);
    for (size_t i = 0; i < viewInfos.size(); ++i) viewInfos[i].index = static_cast<int>(i);
    // Comes last, so that hooks of the first view find the indices set and the default instance
    // chosen.
    if (!initViewId.empty()) ShowView(initViewId);
}

// Registered when first enabled, not at the first update: a look-up or a view button in the frame the
// KView appears must find it.
void KView::OnEnable() {
    if (_enabledOnce) return;
    // Set even when the id turns out to be missing or taken, so enabling the KView again does not
    // retry the registration.
    _enabledOnce = true;
    if (kViewId.empty()) return;
    if (GetKViewById(kViewId)) {
        Warn("Duplicated kViewId: " + kViewId);
        return;
    }
    // Assignment rather than insertion: the id may still map to a KView that is no longer alive,
    // and that entry is replaced.
    _kViewMap[kViewId] = this;
    _registered = true;
}

void KView::OnDestroy() {
    if (_registered) {
        auto found = _kViewMap.find(kViewId);
        // Another KView may have taken over the id in the meantime, and its entry has to stay.
        if (found != _kViewMap.end() && found->second == this) _kViewMap.erase(found);
    }
    if (_defaultInst == this) _defaultInst = nullptr;
    // The contexts are owned by this KView, while the stack is shared by all KViews and holds
    // plain pointers.
    for (const auto& context : listContexts) std::erase(_contextStack, context.get());
}

KViewLayer* KView::FindLayer(const std::string& layerId) {
    for (KViewLayer& layer : viewLayers)
        if (layer.id == layerId) return &layer;
    return nullptr;
}

const KViewInfo* KView::FindViewInfo(const std::string& viewId) const {
    for (const KViewInfo& info : viewInfos)
        if (info.viewId == viewId) return &info;
    return nullptr;
}

// Looks the name up in a map built from aliases. For a repeated alias the first entry wins, and
// empty ones are left out. The result points into the map, so it holds only until the next
// rebuild.
const std::vector<std::string>* KView::FindAlias(const std::string& name) {
    if (_aliasCache.size() != aliases.size()) {
        _aliasCache.clear();
        for (const KViewAlias& alias : aliases) {
            if (alias.alias.empty()) {
                Warn("Key should not be null!");
            } else if (_aliasCache.count(alias.alias)) {
                Warn(engine::Format("Duplicated key found <{0}!", alias.alias));
            } else {
                _aliasCache.emplace(alias.alias, alias.layerViewIds);
            }
        }
    }
    auto found = _aliasCache.find(name);
    return found == _aliasCache.end() ? nullptr : &found->second;
}

// An explicit layer is tried first and takes the name as a view id, without looking at aliases.
// Otherwise an alias wins over a view of the same name, and a plain view goes to the layer its
// info names.
void KView::ShowView(const std::string& viewIdOrAlias, std::any viewData, const std::string& layerId) {
    if (!layerId.empty()) {
        KViewLayer* layer = FindLayer(layerId);
        if (!layer) {
            Warn("Layer not found <" + layerId);
            return;
        }
        ShowViewOnLayer(layer, viewIdOrAlias, viewData);
        return;
    }
    if (const std::vector<std::string>* alias = FindAlias(viewIdOrAlias)) {
        const std::vector<std::string> entries = *alias;  // a copy: views shown may change the aliases
        if (entries.size() != viewLayers.size())
            Warn(engine::Format("Alias <{0}> lists {1} views for {2} layers", viewIdOrAlias, static_cast<int>(entries.size()),
                                static_cast<int>(viewLayers.size())));
        // Entry i goes to layer i, and surplus entries or layers are left alone. With three
        // layers, {"home", "-", ""} shows home on the first, leaves the second as it is and hides
        // all views on the third.
        for (size_t i = 0; i < entries.size() && i < viewLayers.size(); ++i) ShowViewOnLayer(&viewLayers[i], entries[i], viewData);
        return;
    }
    const KViewInfo* info = FindViewInfo(viewIdOrAlias);
    if (!info) {
        Warn("View not found <" + viewIdOrAlias);
        return;
    }
    // An index outside the layers becomes null, which ShowViewOnLayer() answers with a warning.
    KViewLayer* layer = info->layerIndex >= 0 && info->layerIndex < static_cast<int>(viewLayers.size())
                            ? &viewLayers[static_cast<size_t>(info->layerIndex)]
                            : nullptr;
    ShowViewOnLayer(layer, viewIdOrAlias, viewData);
}

void KView::ShowViewOnLayer(KViewLayer* layer, const std::string& viewId, const std::any& viewData) {
    if (!layer) {
        Warn("Layer should not be null!");
        return;
    }
    if (viewId == "-") return;
    if (viewId.empty()) {
        layer->HideAll();
        return;
    }
    for (size_t i = 0; i < listContexts.size(); ++i) {
        KViewContext* context = listContexts[i].get();
        if (context->layer != layer || context->info->viewId != viewId) continue;
        // A hidden context is reused with the new data, even on a layer that allows duplicates. A
        // visible one either takes the new data without any hook running or, where duplicates are
        // allowed, is passed over; if the search finds no hidden one, another context is made
        // below.
        if (!context->isVisible) {
            context->viewData = viewData;
            context->Show();
            return;
        }
        if (!layer->allowDuplicated) {
            context->viewData = viewData;
            return;
        }
    }
    const KViewInfo* info = FindViewInfo(viewId);
    if (!info) {
        Warn("View not found <" + viewId);
        return;
    }
    // The context works with pointers to its layer and info, which are elements of viewLayers and
    // viewInfos, so those vectors must not be resized or reordered while contexts exist. Storing
    // the context before Show() gives it an owner while its hooks run, and its address holds if
    // they add more contexts.
    listContexts.push_back(std::make_unique<KViewContext>(this, layer, info, viewData));
    listContexts.back()->Show();
}

void KView::HideLayer(const std::string& layerId) {
    KViewLayer* layer = FindLayer(layerId);
    if (!layer) {
        Warn("Layer not found <" + layerId);
        return;
    }
    if (layer->allowEmpty) {
        layer->HideAll();
    } else {
        Warn("Can not hide layer " + layerId + ": allowEmpty == false!");
    }
}

void KView::HideLastView(const std::string& layerId) {
    KViewLayer* layer = FindLayer(layerId);
    if (!layer) {
        Warn("Layer not found <" + layerId);
        return;
    }
    // With allowEmpty off, two views can go down to one but the last one stays. An empty stack
    // passes the test too, and HideLast() then does nothing.
    if (layer->allowEmpty || layer->stack.size() != 1) {
        layer->HideLast();
    } else {
        Warn("Can not hide last View on layer: " + layerId + ": allowEmpty == false!");
    }
}

void KView::FreeUpRam() {
    // Walking backwards means an erase shifts only contexts already visited. The decrement inside
    // the test keeps the unsigned index from wrapping: size 2 visits 1 and 0, size 0 visits none.
    for (size_t i = listContexts.size(); i-- > 0;) {
        if (listContexts[i]->isVisible) continue;
        listContexts[i]->DestroyView();
        listContexts.erase(listContexts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void KView::Goto(const std::string& viewId, std::any viewData, const std::string& layer) {
    KView* view = defaultInstance();
    if (!view) {
        Warn(kNoDefault);
        return;
    }
    view->ShowView(viewId, std::move(viewData), layer);
}

void KView::ShowPopup(const std::string& popupId, std::any viewData, bool stack) {
    KView* view = defaultInstance();
    if (!view) {
        Warn(kNoDefault);
        return;
    }
    // Without stacking the new popup replaces the top one. If the layer may not be empty and shows
    // a single popup, HideLastView() warns and keeps it.
    if (!stack) view->HideLastView(POPUP_LAYER);
    view->ShowView(popupId, std::move(viewData), POPUP_LAYER);
}

void KView::HidePopup() {
    KView* view = defaultInstance();
    if (!view) {
        Warn(kNoDefault);
        return;
    }
    view->HideLayer(POPUP_LAYER);
}

void KView::CleanUp() {
    KView* view = defaultInstance();
    if (!view) {
        Warn(kNoDefault);
        return;
    }
    view->FreeUpRam();
}

// Covers the configured fields only. Contexts, the alias cache and the registration flags come
// about at run time.
void KView::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("kViewId", kViewId);
    v("useAsDefault", useAsDefault);
    v("initViewId", initViewId);
    v("viewLayers", viewLayers);
    v("viewInfos", viewInfos);
    v("aliases", aliases);
}

// ---- button ----

void KViewButton::OnClick() {
    KApi::Execute("PlaySFX", {"id", "click"});
    // An empty kViewId stands for the default KView, which Goto() looks up at each click.
    if (kViewId.empty()) {
        KView::Goto(viewId, {}, layerId);
        return;
    }
    KView* view = KView::GetKViewById(kViewId);
    if (!view) {
        Warn("KView not found <" + kViewId);
        return;
    }
    view->ShowView(viewId, {}, layerId);
}

void KViewButton::FindKView() {
    KView* view = GetComponentInParent<KView>();
    // Under the default KView the id stays empty, so OnClick() goes through Goto(). Testing
    // useAsDefault as well covers a KView that is marked as default but whose Awake() has not yet
    // run.
    if (view && view != KView::defaultInstance() && !view->useAsDefault) kViewId = view->kViewId;
}

}  // namespace kit
