#pragma once
// A screen manager for interface views. A KView lists named layers, the views it can show (templates
// instantiated on demand into a layer) and aliases that set every layer at once. Showing a view creates
// it the first time and reuses it later; depending on the layer it replaces the layer's last view or
// stacks on top of it. Each show is announced as "KView.Show" (layer id, view id) on the KView's own
// dispatcher:
//
//   KEventExtension::AddListener(*kView, KView::EVENT_SHOW,
//                                Callable<void(const std::string&, const std::string&)>(this, &Hud::OnShow));
//   KView::Goto("Shop");                     // on the default instance
//   KView::ShowPopup("Confirm", data);       // replaces the last popup
//
// Layers and view infos are numbered when the KView is created; the lists must not change size after
// that, since contexts point into them.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "kit/event/KEvent.h"

namespace kit {

class KView;
class KViewContext;

struct KViewInfo {
    std::string viewId;
    engine::Ref<engine::GameObject> templateObject;  // "template" in scene files
    int layerIndex = 0;
    int index = 0;  // position in viewInfos, set at start-up

    void Fields(engine::FieldVisitor& v) {
        v("viewId", viewId);
        v("template", templateObject);
        v("layerIndex", layerIndex);
    }
};

struct KViewLayer {
    std::string id;
    engine::Ref<engine::Transform> parent;  // where the layer's view containers are made
    bool allowEmpty = false;
    bool allowStack = false;
    bool allowDuplicated = false;
    std::vector<KViewContext*> stack;  // the visible views, in show order
    int index = 0;

    bool HideAt(int stackIndex);
    bool HideLast();
    void HideAll();

    void Fields(engine::FieldVisitor& v) {
        v("id", id);
        v("parent", parent);
        v("allowEmpty", allowEmpty);
        v("allowStack", allowStack);
        v("allowDuplicated", allowDuplicated);
    }
};

struct KViewAlias {
    std::string alias;
    // One entry per layer, in layer order: a view id, "-" to leave the layer alone, "" to empty it.
    std::vector<std::string> layerViewIds;

    void Fields(engine::FieldVisitor& v) {
        v("alias", alias);
        v("layerViewIds", layerViewIds);
    }
};

class IKViewInit {
public:
    virtual ~IKViewInit() = default;
    virtual void Init(KViewContext& context) = 0;
};

class IKViewTransition {
public:
    virtual ~IKViewTransition() = default;
    virtual void OnBeforeShow() = 0;
    virtual void OnAfterShow() = 0;
    virtual void OnBeforeHide() = 0;
    virtual void OnAfterHide() = 0;
};

// Declared for views that want to hear new data; RefreshViewData only stores the data and calls nothing.
class IKViewDataChange {
public:
    virtual ~IKViewDataChange() = default;
    virtual void OnViewDataChange(KViewContext& context) = 0;
};

// One view instance on one layer.
class KViewContext {
public:
    KViewContext(KView* owner, KViewLayer* layer, const KViewInfo* info, std::any viewData)
        : kView(owner), layer(layer), info(info), viewData(std::move(viewData)) {}

    KView* kView;
    KViewLayer* layer;
    const KViewInfo* info;
    std::any viewData;
    bool isVisible = true;
    engine::Ref<engine::RectTransform> holder;  // "[Container] <viewId>"
    engine::Ref<engine::GameObject> viewGO;
    engine::Ref<engine::Component> viewTrans;  // the instance's IKViewTransition component
    engine::Ref<engine::Animation> anim;

    void Show();
    void Hide();
    void RefreshViewData(std::any newViewData) { viewData = std::move(newViewData); }
    std::string ToString() const;

private:
    friend class KView;
    IKViewTransition* Transition() const;
    // Runs a view callback with this context on KView::currentContext(), its error logged.
    template <class F>
    void TriggerCallback(F&& callback);
    bool CreateInstance();
    // Destroys the instance and its container; the owner's list is left to the caller.
    void DestroyView();
};

class KView final : public engine::Component, public IKEventSource {
    ENGINE_TYPE(KView)
public:
    static constexpr const char* EVENT_SHOW = "KView.Show";
    static constexpr const char* MAIN_LAYER = "MAIN";
    static constexpr const char* POPUP_LAYER = "POPUP";
    static constexpr const char* SYSTEM_LAYER = "SYSTEM";

    std::string kViewId;
    bool useAsDefault = false;
    std::string initViewId;
    std::vector<KViewLayer> viewLayers;
    std::vector<KViewInfo> viewInfos;
    std::vector<KViewAlias> aliases;
    // Every context made by this KView, visible or not, in creation order.
    std::vector<std::unique_ptr<KViewContext>> listContexts;

    // The context whose view callback is running (innermost), or null.
    static KViewContext* currentContext();
    static KView* defaultInstance();
    static KView* GetKViewById(const std::string& kViewId);

    // On the named layer, or (no layer) on every layer of an alias, or on the view's own layer.
    void ShowView(const std::string& viewIdOrAlias, std::any viewData = {}, const std::string& layerId = "");
    void HideLayer(const std::string& layerId);
    void HideLastView(const std::string& layerId);
    KViewLayer* FindLayer(const std::string& layerId);

    static void Goto(const std::string& viewId, std::any viewData = {}, const std::string& layer = "");
    static void ShowPopup(const std::string& popupId, std::any viewData = {}, bool stack = false);
    static void HidePopup();
    // Destroys every hidden view instance of the default instance.
    static void CleanUp();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    friend class KViewContext;

    void ShowViewOnLayer(KViewLayer* layer, const std::string& viewId, const std::any& viewData);
    const KViewInfo* FindViewInfo(const std::string& viewId) const;
    const std::vector<std::string>* FindAlias(const std::string& name);
    void FreeUpRam();

    std::map<std::string, std::vector<std::string>> _aliasCache;
    bool _enabledOnce = false;
    bool _registered = false;

    static std::vector<KViewContext*> _contextStack;
    static std::map<std::string, KView*> _kViewMap;
    static KView* _defaultInst;
};

// Shows a view when clicked; the scene binds its button's click to the operation "OnClick".
class KViewButton final : public engine::Component {
    ENGINE_TYPE(KViewButton)
public:
    std::string kViewId;
    std::string viewId;
    std::string layerId = KView::MAIN_LAYER;

    void OnClick();
    // Takes the id of the nearest KView above, unless that one is the default instance.
    void FindKView();

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("kViewId", kViewId);
        v("viewId", viewId);
        v("layerId", layerId);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("OnClick", &KViewButton::OnClick);
        m.Add("FindKView", &KViewButton::FindKView);
    }
};

// A view component that keeps its context and hears its transitions; override what you need.
class KViewBase : public engine::Component, public IKViewInit, public IKViewTransition {
public:
    void Init(KViewContext& context) override { _context = &context; }
    void OnBeforeShow() override {}
    void OnAfterShow() override {}
    void OnBeforeHide() override {}
    void OnAfterHide() override {}

protected:
    KViewContext* _context = nullptr;
};

}  // namespace kit
