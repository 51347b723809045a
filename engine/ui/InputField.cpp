/*
 * Keeps a UTF-8 string in step with its label and placeholder and edits it one character at a time
 * while focused. Selection by the dispatcher gives the focus; deselection, disabling or Return
 * leads to EndEdit, which clears the focus before it tells anyone. Changes made by typing and by
 * SetText both pass through Changed, so the display is updated before listeners hear of them.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

size_t CountCharacters(const std::string& text) {
    size_t count = 0;
    for (char byte : text)
        if (!IsContinuation(byte)) ++count;
    return count;
}

// The first `limit` characters of `text`.
std::string FirstCharacters(const std::string& text, size_t limit) {
    // Cuts only where a character starts: "aéb" is four bytes, and a limit of 2 keeps the first
    // three.
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) continue;
        if (seen == limit) return text.substr(0, i);
        ++seen;
    }
    return text;
}

// Expects a code point that Typeable accepted. For example U+00E9 becomes the two bytes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Characters a field takes: no control characters, no surrogate halves, nothing past Unicode's end.
bool Typeable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

}  // namespace

void InputField::Fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("characterLimit", characterLimit);
    v("text", text_);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("onEndEdit", onEndEdit);
}

void InputField::Methods(MethodTable& m) { m.Add("SetText", &InputField::SetText); }

bool InputField::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

void InputField::SetText(std::string value) {
    if (characterLimit > 0) value = FirstCharacters(value, static_cast<size_t>(characterLimit));
    // Compared after the cut, so text that differs only beyond the limit raises no change.
    if (value == text_) return;
    text_ = std::move(value);
    Changed();
}

void InputField::Show() {
    if (Text* label = textComponent.get()) label->text = text_;
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty());
}

void InputField::Changed() {
    Show();
    World::Guard(*this, "onValueChanged", [this] { changed_.Invoke(text_); });
}

// Decided once, at selection: a field that becomes interactable later takes no characters until it
// is selected again.
void InputField::OnSelect() { focused_ = IsInteractable(); }

void InputField::OnDeselect() {
    if (focused_) EndEdit();
}

void InputField::OnDisable() {
    if (focused_) EndEdit();
}

void InputField::EndEdit() {
    // Cleared first, so a callback that deselects or disables the field does not end the edit
    // twice.
    focused_ = false;
    const Ref<InputField> self(this);
    // Both groups of listeners belong to the same edit, so the text is copied before onEndEdit can
    // change it.
    const std::string edited = text_;
    World::Guard(*this, "onEndEdit", [this] { onEndEdit.Invoke(); });
    // An onEndEdit call may have destroyed the field, and its members must not be touched then.
    if (!self) return;
    World::Guard(*this, "onEndEdit", [this, &edited] { endEdit_.Invoke(edited); });
}

void InputField::OnCharacter(char32_t character) {
    if (!focused_ || !IsInteractable()) return;
    if (character == U'\n' || character == U'\r') {
        // The selection goes, which ends the edit; a field selected by no dispatcher ends it itself.
        EventSystem* events = EventSystem::current();
        if (events && events->currentSelectedGameObject() == gameObject()) events->SetSelectedGameObject(nullptr);
        // Normally OnDeselect has already ended the edit and this is skipped.
        if (focused_) EndEdit();
        return;
    }
    // Handled ahead of Typeable, which refuses control characters.
    if (character == U'\b') {
        if (text_.empty()) return;
        // Steps back over continuation bytes to the start of the last character: in "aé" (61 C3
        // A9) end goes from 2 to 1, and both bytes of the é go.
        size_t end = text_.size() - 1;
        while (end > 0 && IsContinuation(text_[end])) --end;
        text_.erase(end);
        Changed();
        return;
    }
    if (!Typeable(character)) return;
    if (characterLimit > 0 && CountCharacters(text_) >= static_cast<size_t>(characterLimit)) return;
    AppendUtf8(text_, character);
    Changed();
}

}  // namespace engine
