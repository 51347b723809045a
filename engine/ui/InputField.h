#pragma once
// A field of typed text (UTF-8). Pressing it selects it (the interface dispatcher moves the selection
// to the element pressed) and, while interactable, it takes the typed characters: Backspace removes the
// last character, Return ends the edit, control characters are ignored, and at most `characterLimit`
// characters are kept (0: no limit). Pressing elsewhere ends the edit too. Ending an edit runs the
// scene's `onEndEdit` calls and then the end-edit listeners with the text. `textComponent` shows the
// text, `placeholder` shows while it is empty.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Methods.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

class InputField final : public Component, public ISelectHandler {
    ENGINE_TYPE(InputField)
public:
    bool interactable = true;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    EventList onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) and shows it; listeners of changes hear it, not of ending.
    void SetText(std::string value);
    bool isFocused() const { return focused_; }
    bool IsInteractable() const;

    int AddEndEditListener(std::function<void(const std::string&)> listener) { return endEdit_.Add(std::move(listener)); }
    void RemoveEndEditListener(int token) { endEdit_.Remove(token); }
    int AddValueChangedListener(std::function<void(const std::string&)> listener) { return changed_.Add(std::move(listener)); }
    void RemoveValueChangedListener(int token) { changed_.Remove(token); }

    void OnSelect() override;
    void OnDeselect() override;
    void OnCharacter(char32_t character) override;

    void Awake() override { Show(); }
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;

private:
    void Show();
    void Changed();
    void EndEdit();

    std::string text_;
    bool focused_ = false;
    UiEvent<const std::string&> endEdit_;
    UiEvent<const std::string&> changed_;
};

}  // namespace engine
