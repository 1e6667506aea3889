#include "game/player/SpecialArea.h"

namespace tether
{
void SpecialArea::Describe(Fields<SpecialArea>& fields)
{
    fields.Add("Type", &SpecialArea::Type);
}
} // namespace tether
