#include "engine/UI.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace engine {

void Canvas::ReadFields(const FieldReader& fields) {
  referenceResolution = fields.Vec2("referenceResolution", referenceResolution);
  sortingOrder = fields.Int("sortingOrder", sortingOrder);
}

void UIRect::ReadFields(const FieldReader& fields) {
  anchorMin = fields.Vec2("anchorMin", anchorMin);
  anchorMax = fields.Vec2("anchorMax", anchorMax);
  pivot = fields.Vec2("pivot", pivot);
  anchoredPosition = fields.Vec2("anchoredPosition", anchoredPosition);
  sizeDelta = fields.Vec2("sizeDelta", sizeDelta);
}

Canvas* CanvasOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (auto* canvas = t->gameObject().GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

ScreenRect LayoutRect(const GameObject& object) {
  if (auto* canvas = object.GetComponent<Canvas>())
    return {{0.0f, 0.0f}, canvas->referenceResolution};
  const Transform* parent = object.transform().parent();
  const ScreenRect outer = parent ? LayoutRect(parent->gameObject()) : ScreenRect{};
  const auto* rect = object.GetComponent<UIRect>();
  if (!rect) return outer;
  const glm::vec2 size = outer.size();
  const glm::vec2 anchorLow = outer.min + rect->anchorMin * size;
  const glm::vec2 anchorHigh = outer.min + rect->anchorMax * size;
  // Scaled about the pivot, so an animation can grow or fold a widget and its children.
  const glm::vec2 extent =
      (anchorHigh - anchorLow + rect->sizeDelta) * glm::vec2(object.transform().localScale);
  const glm::vec2 pivotPoint =
      anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
  const glm::vec2 low = pivotPoint - extent * rect->pivot;
  return {low, low + extent};
}

glm::vec2 WindowToCanvas(glm::vec2 windowPixel, glm::vec2 windowSize, glm::vec2 reference) {
  if (reference.x <= 0.0f || reference.y <= 0.0f) return windowPixel;
  const float scale = std::min(windowSize.x / reference.x, windowSize.y / reference.y);
  const glm::vec2 offset = 0.5f * (windowSize - reference * scale);
  const glm::vec2 fromBottom{windowPixel.x, windowSize.y - windowPixel.y};
  return (fromBottom - offset) / scale;
}

namespace {

constexpr float kDragStart = 10.0f;  // reference pixels a finger moves before a tap is a drag

// What a finger went down on: the widget that takes it (none when a panel stopped it), the
// scroll view around it (if any) that takes over once the finger drags, and whether anything of
// the interface lay under it at all.
struct Hit {
  Weak<Component> widget;
  Weak<ScrollView> scroll;
  const Canvas* canvas = nullptr;
  glm::vec2 start{0.0f};
  glm::vec2 last{0.0f};
  bool onInterface = false;
};

bool IsWidget(const Component& c) {
  return dynamic_cast<const Button*>(&c) || dynamic_cast<const Slider*>(&c) ||
         dynamic_cast<const InputField*>(&c) || dynamic_cast<const ScrollView*>(&c);
}

bool Interactive(const Component& c) {
  if (auto* b = dynamic_cast<const Button*>(&c)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(&c)) return s->interactable;
  return true;
}

bool Live(const Component& c) {
  return c.enabled() && !c.destroyRequested();
}

glm::vec2 CanvasPoint(const Canvas& canvas, glm::vec2 windowPixel) {
  return WindowToCanvas(windowPixel, Engine::Get().input.windowSize(), canvas.referenceResolution);
}

// The topmost thing under the point that takes a tap, in drawing order (canvases by sorting
// order, then the hierarchy). A widget takes it; so does a picture with widgets on it (a panel:
// a dialog, its box), which keeps it from everything drawn under it, even when the tap lands
// beside its buttons. A picture without widgets (an icon, a glow, the run's displays) lets the
// tap through to whatever lies below.
Hit WidgetAt(glm::vec2 windowPixel) {
  Hit hit;
  int hitOrder = std::numeric_limits<int>::min();
  int hitIndex = -1;
  int index = 0;
  // Returns whether the subtree holds a widget.
  std::function<bool(const Transform&, const Canvas&, glm::vec2, ScrollView*)> visit =
      [&](const Transform& node, const Canvas& canvas, glm::vec2 point, ScrollView* around) {
        const GameObject& object = node.gameObject();
        if (!object.activeInHierarchy() || object.destroyRequested()) return false;
        const int drawn = index++;
        Component* widget = nullptr;
        Component* handler = nullptr;
        bool picture = false;
        for (const auto& c : object.components()) {
          if (!Live(*c)) continue;
          if (IsWidget(*c)) {
            if (!widget) widget = c.get();
            if (!handler && Interactive(*c)) handler = c.get();
          }
          if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->color.a > 0.0f)
            picture = true;
        }
        if (auto* scroll = object.GetComponent<ScrollView>(); scroll && Live(*scroll))
          around = scroll;
        bool widgetsBelow = widget != nullptr;
        for (const Transform* child : node.children())
          widgetsBelow = visit(*child, canvas, point, around) || widgetsBelow;
        const bool takesTaps = widget || (picture && widgetsBelow);
        const bool above =
            canvas.sortingOrder > hitOrder || (canvas.sortingOrder == hitOrder && drawn > hitIndex);
        if (takesTaps && above && LayoutRect(object).Contains(point)) {
          hit = {handler, around, &canvas, point, point, true};
          hitOrder = canvas.sortingOrder;
          hitIndex = drawn;
        }
        return widgetsBelow;
      };
  std::function<void(const Transform&)> findCanvases = [&](const Transform& node) {
    if (!node.gameObject().activeInHierarchy()) return;
    if (auto* canvas = node.gameObject().GetComponent<Canvas>()) {
      visit(node, *canvas, CanvasPoint(*canvas, windowPixel), nullptr);
      return;
    }
    for (const Transform* child : node.children()) findCanvases(*child);
  };
  for (const Transform* root : Engine::Get().rootTransforms()) findCanvases(*root);
  return hit;
}

std::map<int, Hit>& Fingers() {
  static std::map<int, Hit> fingers;
  return fingers;
}

void SlideTo(Slider& slider, glm::vec2 point) {
  const ScreenRect rect = LayoutRect(slider.gameObject());
  const float width = std::max(rect.size().x, 1.0f);
  const float t = std::clamp((point.x - rect.min.x) / width, 0.0f, 1.0f);
  slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

// Only the field a tap focused last can still hold the focus: a tap moves it without walking
// the scene, so a burst of taps costs the same however big the scene is.
void Focus(InputField* field) {
  static Weak<InputField> focused;
  if (InputField* before = focused.get(); before && before != field) before->focused = false;
  if (field) field->focused = true;
  focused = field;
}

}  // namespace

void DispatchInterfaceTouches() {
  auto& fingers = Fingers();
  const float dt = std::max(Engine::Get().time.unscaledDeltaTime, 1e-4f);
  Input& input = Engine::Get().input;
  for (size_t i = 0; i < input.touches().size(); ++i) {
    const Touch touch = input.touches()[i];
    if (touch.phase == Touch::Phase::Began) {
      Hit hit = WidgetAt(touch.position);
      input.SetOnInterface(i, hit.onInterface);
      if (auto* slider = dynamic_cast<Slider*>(hit.widget.get())) SlideTo(*slider, hit.start);
      if (auto* scroll = dynamic_cast<ScrollView*>(hit.widget.get())) hit.scroll = scroll;
      if (hit.scroll) {
        hit.scroll->dragging = true;
        hit.scroll->velocity = 0.0f;
      }
      Focus(dynamic_cast<InputField*>(hit.widget.get()));
      fingers[touch.id] = hit;
      continue;
    }
    auto it = fingers.find(touch.id);
    if (it == fingers.end()) continue;
    Hit& hit = it->second;
    input.SetOnInterface(i, hit.onInterface);
    if (!hit.canvas) {
      if (touch.phase == Touch::Phase::Ended) fingers.erase(it);
      continue;
    }
    const glm::vec2 point = CanvasPoint(*hit.canvas, touch.position);
    const bool dragged = glm::length(point - hit.start) > kDragStart;
    if (auto* slider = dynamic_cast<Slider*>(hit.widget.get())) {
      SlideTo(*slider, point);
    } else if (dragged && !hit.scroll && dynamic_cast<Button*>(hit.widget.get())) {
      hit.widget.reset();  // a swipe across a button is not a press
    } else if (ScrollView* scroll = hit.scroll.get()) {
      // A finger that drags inside a list scrolls it instead of pressing the row it started on.
      if (dragged) hit.widget = scroll;
      if (hit.widget.get() == scroll) {
        const float delta = point.y - hit.last.y;
        scroll->ScrollBy(delta);
        scroll->velocity = delta / dt;
      }
    }
    hit.last = point;
    if (touch.phase != Touch::Phase::Ended) continue;
    if (auto* button = dynamic_cast<Button*>(hit.widget.get())) {
      Hit under = WidgetAt(touch.position);
      if (under.widget.get() == button) button->Click();
    }
    if (ScrollView* scroll = hit.scroll.get()) scroll->dragging = false;
    fingers.erase(it);
  }
}

bool CallOn(GameObject& self, const Weak<GameObject>& target, const std::string& operation) {
  if (operation.empty()) return false;
  GameObject* on = target ? target.get() : &self;
  for (const auto& component : on->components()) {
    if (component->CallOperation(operation)) return true;
  }
  Log::Warning(self.name(), ": no component of ", on->name(), " does ", operation);
  return false;
}

void Slider::SetValue(float newValue) {
  float v = std::clamp(newValue, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  if (!operation.empty()) CallOn(gameObject(), target, operation);
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value - minValue) / (maxValue - minValue);
}

void Slider::ReadFields(const FieldReader& fields) {
  minValue = fields.Float("minValue", minValue);
  maxValue = fields.Float("maxValue", maxValue);
  value = fields.Float("value", value);
  wholeNumbers = fields.Bool("wholeNumbers", wholeNumbers);
  operation = fields.String("operation", operation);
  target = fields.Object("target");
  interactable = fields.Bool("interactable", interactable);
}

float ScrollView::ScrollRange() const {
  GameObject* list = content.get();
  if (!list) return 0.0f;
  return std::max(0.0f, LayoutRect(*list).size().y - LayoutRect(gameObject()).size().y);
}

void ScrollView::ScrollBy(float delta) {
  GameObject* list = content.get();
  if (!list) return;
  auto* rect = list->GetComponent<UIRect>();
  if (!rect) return;
  rect->anchoredPosition.y = std::clamp(rect->anchoredPosition.y + delta, 0.0f, ScrollRange());
}

void ScrollView::Update() {
  if (dragging || velocity == 0.0f) return;
  const float dt = Engine::Get().time.unscaledDeltaTime;
  ScrollBy(velocity * dt);
  velocity *= std::pow(decelerationRate, dt);
  if (std::abs(velocity) < 1.0f) velocity = 0.0f;
}

void ScrollView::ReadFields(const FieldReader& fields) {
  content = fields.Object("content");
  elasticity = fields.Float("elasticity", elasticity);
  decelerationRate = fields.Float("decelerationRate", decelerationRate);
}

void InputField::Update() {
  if (!focused) return;
  const Input& input = Engine::Get().input;
  auto characters = [](const std::string& t) {
    return std::count_if(t.begin(), t.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  const std::string& typed = input.typedText();
  for (size_t i = 0; i < typed.size();) {
    size_t next = i + 1;  // one whole character: its lead byte and continuation bytes
    while (next < typed.size() && (static_cast<unsigned char>(typed[next]) & 0xC0) == 0x80) ++next;
    if (characterLimit > 0 && characters(text) >= characterLimit) break;
    text.append(typed, i, next - i);
    i = next;
  }
  if (input.GetKeyDown(Key::Backspace) && !text.empty()) {
    // Remove one whole character, not one byte of it.
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
  }
  if (input.GetKeyDown(Key::Enter)) {
    focused = false;
    CallOn(gameObject(), target, operation);
  }
}

void InputField::ReadFields(const FieldReader& fields) {
  text = fields.String("text", text);
  characterLimit = fields.Int("characterLimit", characterLimit);
  operation = fields.String("operation", operation);
  target = fields.Object("target");
}

void Button::ReadFields(const FieldReader& fields) {
  operation = fields.String("operation", operation);
  target = fields.Object("target");
  interactable = fields.Bool("interactable", interactable);
}

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  return CallOn(gameObject(), target, operation);
}

}  // namespace engine
