// The drawing of a canvas into the 2D overlay: what is drawn, in which order, faded and tinted how.

#include "engine/ui/UiDraw.h"

#include "engine/render/Canvas2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// A renderer that draws into a Canvas2D of the screen's size, as the GL backend's overlay pass does.
class RecordingRenderer final : public Renderer
{
public:
    using Renderer::Renderer;
    bool Draws() const override { return true; }
    Canvas2D canvas{glm::vec2(540.0f, 960.0f),
                    [](std::string_view, const TextStyle&, float) { return glm::vec2(0.0f); }};
    void OnRender() override
    {
        canvas.Clear();
        DrawOverlays(canvas);
    }
};
} // namespace

TEST_F(UiFixture, DrawsImagesIconsAndLabelsInTreeOrderFadedByTheirGroups)
{
    // A half-transparent card with a rounded button holding an icon and a label; a hidden (alpha 0) branch.
    GameObject& card = Add("Card", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(800.0f, 600.0f));
    card.AddComponent<CanvasGroup>().Alpha = 0.5f;
    Image& cardImage = card.AddComponent<Image>();
    cardImage.Color = glm::vec4(1.0f, 1.0f, 1.0f, 0.8f);
    cardImage.CornerRadius = 1000.0f; // clamped to half the shorter side
    Button& button = AddButton("Button", glm::vec2(0.0f, -100.0f), glm::vec2(400.0f, 160.0f), &card);
    Image& buttonImage = *button.Graphic();
    buttonImage.Color = glm::vec4(0.2f, 0.8f, 0.4f, 1.0f);
    buttonImage.CornerRadius = 40.0f;
    buttonImage.Icon = "\u25b6";
    button.DisabledColor = glm::vec4(0.5f, 0.5f, 0.5f, 0.5f);
    button.SetInteractable(false);
    GameObject& label =
        Add("Label", glm::vec2(0.5f), glm::vec2(0.0f, 200.0f), glm::vec2(600.0f, 100.0f), &card);
    Text& text = label.AddComponent<Text>();
    text.SetText("Paused");
    text.FontSize = 96.0f;
    text.Alignment = TextAlignment::Left;
    GameObject& hidden = Add("Hidden", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(100.0f));
    hidden.AddComponent<CanvasGroup>().Alpha = 0.0f;
    hidden.AddComponent<Image>();

    Canvas2D out(glm::vec2(540.0f, 960.0f), nullptr);
    DrawCanvas(*canvas, out);
    const auto& commands = out.Commands();
    ASSERT_EQ(commands.size(), 4u); // card, button, button icon, label; nothing of the hidden branch

    EXPECT_EQ(commands[0].Type, Canvas2D::Command::Kind::Rect);
    EXPECT_FLOAT_EQ(commands[0].Rect.Color.a, 0.4f);        // 0.8 x the group's 0.5
    EXPECT_FLOAT_EQ(commands[0].Rect.CornerRadius, 150.0f); // half of 300 pixels
    EXPECT_FLOAT_EQ(commands[0].Box.Size.x, 400.0f);        // canvas units at scale 0.5

    EXPECT_EQ(commands[1].Type, Canvas2D::Command::Kind::Rect);
    EXPECT_FLOAT_EQ(commands[1].Rect.Color.r, 0.1f);  // tinted by the disabled colour
    EXPECT_FLOAT_EQ(commands[1].Rect.Color.a, 0.25f); // 0.5 tint x 0.5 group
    EXPECT_FLOAT_EQ(commands[1].Rect.CornerRadius, 20.0f);
    EXPECT_FLOAT_EQ(commands[1].Box.Position.y, 480.0f - 50.0f - 40.0f);

    EXPECT_EQ(commands[2].Type, Canvas2D::Command::Kind::Text);
    EXPECT_EQ(commands[2].Utf8, "\u25b6");
    EXPECT_FLOAT_EQ(commands[2].Text.Size, 0.6f * 80.0f); // 0.6 of the button's shorter side in pixels

    EXPECT_EQ(commands[3].Type, Canvas2D::Command::Kind::Text);
    EXPECT_EQ(commands[3].Utf8, "Paused");
    EXPECT_FLOAT_EQ(commands[3].Text.Size, 48.0f);
    EXPECT_EQ(commands[3].Text.Align, TextAlign::Left);
    EXPECT_FLOAT_EQ(commands[3].Text.Color.a, 0.5f);
}

TEST_F(UiFixture, EnabledCanvasesDrawThroughTheRenderersOverlayInSortOrder)
{
    // As the window does: the drawing renderer takes the overlays over from the null one.
    auto recording = std::make_unique<RecordingRenderer>(world);
    RecordingRenderer& renderer = *recording;
    recording->TakeOverlaysFrom(world.GetSystem<Renderer>());
    world.SetSystem<Renderer>(std::move(recording));
    Add("Low", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(100.0f)).AddComponent<Image>().Color =
        glm::vec4(1, 0, 0, 1);
    GameObject& top = world.CreateObject("TopCanvas");
    top.AddComponent<Canvas>().SortOrder = -1; // created later but sorted first
    GameObject& high = world.CreateObject("High", &top.GetTransform());
    high.AddComponent<RectTransform>();
    high.AddComponent<Image>().Color = glm::vec4(0, 0, 1, 1);

    Frame();
    renderer.OnRender();
    ASSERT_EQ(renderer.canvas.Commands().size(), 2u);
    EXPECT_EQ(renderer.canvas.Commands()[0].Rect.Color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(renderer.canvas.Commands()[1].Rect.Color, glm::vec4(1, 0, 0, 1));

    canvas->SetEnabled(false);
    renderer.OnRender();
    EXPECT_EQ(renderer.canvas.Commands().size(), 1u);
}
