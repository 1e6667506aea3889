#pragma once
// The drawing of a canvas's tree into the renderer's 2D overlay: per object in drawing order, its Image
// (shape, then icon) and then its Text, faded by the canvas groups above it. Objects under a group at
// alpha 0 are skipped with their children.

namespace tether
{
class Canvas;
class Canvas2D;

void DrawCanvas(const Canvas& canvas, Canvas2D& out);
} // namespace tether
