/*
 * Registers the backdrop's colour and haze fields by name, with no range checks; a HazeEnd at or
 * below HazeStart is accepted.
 */
#include "engine/render/Backdrop.h"

namespace tether
{
void Backdrop::Describe(Fields<Backdrop>& fields)
{
    fields.Add("TopColor", &Backdrop::TopColor);
    fields.Add("BottomColor", &Backdrop::BottomColor);
    fields.Add("HazeStart", &Backdrop::HazeStart);
    fields.Add("HazeEnd", &Backdrop::HazeEnd);
    fields.Add("HazeAmount", &Backdrop::HazeAmount);
}
} // namespace tether
