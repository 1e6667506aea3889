#pragma once
// A headless World with one root canvas on a 540x960 screen (scale 0.5 from the 1080x1920 reference), an
// event system, a finger the test moves by hand, and helpers that build user-interface objects in code.

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace tether::test
{
class UiFinger final : public InputSource
{
public:
    PointerFrame Frame;
    PointerFrame Next(std::int64_t /*frame*/) override { return Frame; }
};

class UiFixture : public ::testing::Test
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    World world;
    Screen& screen = world.GetSystem<Screen>(); // 540 x 960
    Input& input = world.GetSystem<Input>();
    UiFinger* finger = nullptr;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* eventSystem = nullptr;

    UiFixture()
    {
        world.GetLog().SetQuiet(true);
        auto source = std::make_unique<UiFinger>();
        finger = source.get();
        input.SetSource(std::move(source));
        root = &world.CreateObject("Canvas");
        canvas = &root->AddComponent<Canvas>();
        eventSystem = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
    }

    // An object under parent (the canvas when null) with a RectTransform pinned at `anchor`.
    GameObject& Add(const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    GameObject* parent = nullptr, glm::vec2 pivot = glm::vec2(0.5f))
    {
        GameObject& object = world.CreateObject(name, &(parent ? parent : root)->GetTransform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.AnchorMin = rect.AnchorMax = anchor;
        rect.Pivot = pivot;
        rect.AnchoredPosition = position;
        rect.Size = size;
        return object;
    }
    // A button with its image, centred at `position` (canvas units from the canvas centre).
    Button& AddButton(const char* name, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr)
    {
        GameObject& object = Add(name, glm::vec2(0.5f), position, size, parent);
        object.AddComponent<Image>();
        return object.AddComponent<Button>();
    }

    // Screen pixels of a canvas point given from the canvas centre (the scale is 0.5).
    static glm::vec2 ScreenAt(glm::vec2 fromCentre) { return glm::vec2(270.0f, 480.0f) + 0.5f * fromCentre; }

    void Frame() { world.Frame(kFrame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Down(glm::vec2 screenPx)
    {
        finger->Frame.Down = true;
        finger->Frame.Position = screenPx;
        Frame();
    }
    void Up(glm::vec2 screenPx)
    {
        finger->Frame.Down = false;
        finger->Frame.Position = screenPx;
        Frame();
    }
};
} // namespace tether::test
