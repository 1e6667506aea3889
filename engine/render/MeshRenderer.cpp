/*
 * Lists the mesh choice under a field name, then the inherited material fields.
 */
#include "engine/render/MeshRenderer.h"

namespace tether
{
void MeshRenderer::Describe(Fields<MeshRenderer>& fields)
{
    fields.Add("Mesh", &MeshRenderer::Mesh);
    fields.Inherit<MaterialRenderer>();
}
} // namespace tether
