// The layout: a RectTransform inside its parent, the canvas scale from the reference resolution to the
// screen, the Transform's scale about the pivot, and canvas groups nesting down the tree.

#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
void ExpectRect(const Rect2D& rect, glm::vec2 position, glm::vec2 size)
{
    EXPECT_NEAR(rect.Position.x, position.x, 1e-3f);
    EXPECT_NEAR(rect.Position.y, position.y, 1e-3f);
    EXPECT_NEAR(rect.Size.x, size.x, 1e-3f);
    EXPECT_NEAR(rect.Size.y, size.y, 1e-3f);
}
} // namespace

TEST(RectTransform, LaysOutInsideItsParentByAnchorsPivotPositionAndSize)
{
    const Rect2D parent{glm::vec2(100.0f, 200.0f), glm::vec2(1000.0f, 500.0f)};
    const struct
    {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec2 expectedPosition, expectedSize;
    } cases[] = {
        // Pinned to the centre: the size is the size, the pivot sits on the anchor point.
        {"CentreCentred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {500, 400},
         {200, 100}},
        {"CentreMoved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {200, 100},
         {530, 380},
         {200, 100}},
        // Pinned to the top right with the pivot on its own top-right corner: an inset from the corner.
        {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {160, 160}, {930, 520}, {160, 160}},
        // Stretched: covers the anchors' span, grown by Size.
        {"StretchFull", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200}, {1000, 500}},
        {"StretchInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -60}, {150, 230}, {900, 440}},
        // Stretched across, pinned to the top edge with a fixed height.
        {"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 120}, {100, 575}, {1000, 120}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RectTransform rect;
        rect.AnchorMin = c.anchorMin;
        rect.AnchorMax = c.anchorMax;
        rect.Pivot = c.pivot;
        rect.AnchoredPosition = c.position;
        rect.Size = c.size;
        ExpectRect(rect.LayoutIn(parent), c.expectedPosition, c.expectedSize);
    }
}

TEST_F(UiFixture, CanvasKeepsTheReferenceLayoutVisibleOnEveryScreen)
{
    // A 160-unit button pinned 40 units inside the top-right corner.
    GameObject& corner =
        Add("Corner", glm::vec2(1.0f), glm::vec2(-40.0f), glm::vec2(160.0f), nullptr, glm::vec2(1.0f));
    const struct
    {
        int width, height;
        float scale;
        glm::vec2 canvasSize;
    } cases[] = {
        {540, 960, 0.5f, {1080, 1920}},   // the default window: half the reference
        {1080, 1920, 1.0f, {1080, 1920}}, // the reference itself
        {1080, 2400, 1.0f, {1080, 2400}}, // a taller phone gains height, not a stretch
        {1440, 1920, 1.0f, {1440, 1920}}, // a wider screen gains width
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        screen.Width = c.width;
        screen.Height = c.height;
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
        ExpectRect(canvas->CanvasRect(), glm::vec2(0.0f), c.canvasSize);
        const std::optional<UiNode> node = FindUiNode(corner);
        ASSERT_TRUE(node);
        const float side = 160.0f * c.scale;
        ExpectRect(node->Screen, glm::vec2(c.width, c.height) - glm::vec2(40.0f * c.scale + side),
                   glm::vec2(side));
    }
}

TEST_F(UiFixture, TransformScaleGrowsAnObjectAndItsChildrenAboutThePivot)
{
    // A 400x200 panel at the centre with its pivot on its bottom edge, scaled 1.5; a child fills its left
    // half.
    GameObject& panel = Add("Panel", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(400.0f, 200.0f), nullptr,
                            glm::vec2(0.5f, 0.0f));
    panel.GetTransform().SetLocalScale(glm::vec3(1.5f, 1.5f, 1.0f));
    GameObject& half = world.CreateObject("Half", &panel.GetTransform());
    RectTransform& halfRect = half.AddComponent<RectTransform>();
    halfRect.AnchorMin = glm::vec2(0.0f, 0.0f);
    halfRect.AnchorMax = glm::vec2(0.5f, 1.0f);
    halfRect.Size = glm::vec2(0.0f);

    // Canvas units: the panel spans x 340..740, y 960..1160 unscaled; 1.5 about (540, 960) gives
    // x 240..840, y 960..1260; screen pixels are half of that.
    const std::optional<UiNode> panelNode = FindUiNode(panel);
    const std::optional<UiNode> halfNode = FindUiNode(half);
    ASSERT_TRUE(panelNode && halfNode);
    ExpectRect(panelNode->Screen, glm::vec2(120.0f, 480.0f), glm::vec2(300.0f, 150.0f));
    ExpectRect(halfNode->Screen, glm::vec2(120.0f, 480.0f), glm::vec2(150.0f, 150.0f));

    // The walk from the canvas and the lookup up the parents agree.
    std::vector<std::string> order;
    WalkCanvas(*canvas,
               [&](const UiNode& node)
               {
                   order.push_back(node.Object->GetName());
                   if (node.Object == &half)
                       ExpectRect(node.Screen, halfNode->Screen.Position, halfNode->Screen.Size);
                   return true;
               });
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Panel", "Half"}));
}

TEST_F(UiFixture, CanvasGroupsNestDownTheTree)
{
    GameObject& outer = Add("Outer", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(500.0f));
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    GameObject& inner = Add("Inner", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(300.0f), &outer);
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    GameObject& leaf = Add("Leaf", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(100.0f), &inner);
    const struct
    {
        const char* name;
        float outerAlpha, innerAlpha;
        bool outerInteractable, innerInteractable, outerBlocks, innerBlocks;
        float alpha;
        bool interactable, blocks;
    } cases[] = {
        {"AllOn", 1.0f, 1.0f, true, true, true, true, 1.0f, true, true},
        {"AlphasMultiply", 0.5f, 0.4f, true, true, true, true, 0.2f, true, true},
        {"OuterNotInteractable", 1.0f, 1.0f, false, true, true, true, 1.0f, false, true},
        {"InnerPassesThrough", 1.0f, 1.0f, true, true, true, false, 1.0f, true, false},
        {"InnerLockedOuterPassesThrough", 1.0f, 1.0f, true, false, false, true, 1.0f, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        outerGroup.Alpha = c.outerAlpha;
        innerGroup.Alpha = c.innerAlpha;
        outerGroup.Interactable = c.outerInteractable;
        innerGroup.Interactable = c.innerInteractable;
        outerGroup.BlocksRaycasts = c.outerBlocks;
        innerGroup.BlocksRaycasts = c.innerBlocks;
        const std::optional<UiNode> node = FindUiNode(leaf);
        ASSERT_TRUE(node);
        EXPECT_NEAR(node->Alpha, c.alpha, 1e-6f);
        EXPECT_EQ(node->Interactable, c.interactable);
        EXPECT_EQ(node->BlocksRaycasts, c.blocks);
    }

    // An inactive branch is not laid out at all.
    inner.SetActive(false);
    EXPECT_FALSE(FindUiNode(leaf));
    int visited = 0;
    WalkCanvas(*canvas, [&](const UiNode&) { return ++visited, true; });
    EXPECT_EQ(visited, 2); // the canvas and Outer
}
