/*
 * Checks what meshes and materials accept and what they keep after a refusal. A mesh holds
 * vertices, optional data per vertex and triangles grouped into submeshes; the vertices must be
 * set first, since the other setters are checked against their count. A material finds its program
 * by shader name and stores property values by name. Wrong input throws and leaves the earlier
 * state in place.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/assets/Shader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderLibrary.h"
#include "support/ExpectError.h"

namespace rendertest {
namespace {

using engine::Material;
using engine::Mesh;
using engine::ShaderLibrary;
using vesktest::ExpectError;

TEST(MeshTest, TrianglesMustPointAtVerticesAndComeInThrees) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Three vertices allow indices 0 to 2, so 3 is the first one refused.
  ExpectError<std::invalid_argument>(
      [&] {
        mesh.SetTriangles({0, 1, 3});
      },
      "Triangle index 3 is past the 3 vertices");
  EXPECT_THROW(mesh.SetTriangles({0, 1}), std::invalid_argument);
  // A new mesh has a single submesh, number 0. Submesh 1 does not exist until SetSubMeshCount
  // makes room for it.
  EXPECT_THROW(mesh.SetTriangles({0, 1, 2}, 1), std::out_of_range);
  mesh.SetTriangles({0, 1, 2});
  // Fewer vertices would leave the triangle pointing nowhere.
  EXPECT_THROW(mesh.SetVertices({{0, 0, 0}}), std::invalid_argument);
  // The refused call has not replaced the vertices.
  EXPECT_EQ(mesh.VertexCount(), 3);
}

TEST(MeshTest, PerVertexDataMustMatchTheVertexCount) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_THROW(mesh.SetUv({{0, 0}}), std::invalid_argument);
  EXPECT_THROW(mesh.SetColors({{}, {}, {}, {}}), std::invalid_argument);
  EXPECT_THROW(mesh.SetNormals({{}}), std::invalid_argument);
  mesh.SetUv({{0, 0}, {1, 0}, {0, 1}});
  // An empty list is exempt from the count check and removes the data.
  mesh.SetUv({});
  EXPECT_TRUE(mesh.Uv().empty());
}

TEST(MeshTest, SubMeshesHoldTheirOwnTrianglesAndBoundsCoverTheVertices) {
  Mesh mesh;
  mesh.SetVertices({{-1, 2, 0}, {3, 2, 0}, {-1, 5, 1}, {3, 5, 1}});
  mesh.SetSubMeshCount(2);
  mesh.SetTriangles({0, 2, 3}, 0);
  mesh.SetTriangles({0, 3, 1}, 1);
  EXPECT_EQ(mesh.Triangles(1), (std::vector<std::uint32_t>{0, 3, 1}));
  // Sums the indices, not the triangles, over both submeshes: 3 + 3.
  EXPECT_EQ(mesh.TriangleIndexCount(), 6);
  EXPECT_EQ(mesh.GetBounds().Min(), (engine::Vector3{-1, 2, 0}));
  EXPECT_EQ(mesh.GetBounds().Max(), (engine::Vector3{3, 5, 1}));
  // At least one submesh has to remain, and Clear goes back to exactly one.
  EXPECT_THROW(mesh.SetSubMeshCount(0), std::invalid_argument);
  mesh.Clear();
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_EQ(mesh.SubMeshCount(), 1);
}

TEST(MeshTest, MoreVerticesThanTheLimitAreRefused) {
  Mesh mesh;
  // One vertex over the limit; the mesh must stay empty.
  EXPECT_THROW(mesh.SetVertices(std::vector<engine::Vector3>(Mesh::kMaxVertexCount + 1)),
               std::length_error);
  EXPECT_EQ(mesh.VertexCount(), 0);
}

TEST(MaterialTest, ShadersAreFoundByTheirNames) {
  for (const char* name : {"Sprites/Default", "UI/Default", "UI/Effect", "Unlit/Transparent",
                           "Unlit/Texture", "Unlit/Color"}) {
    Material material(name);
    EXPECT_EQ(material.GetShader()->ShaderName(), name);
    EXPECT_EQ(material.Program().name, name);
  }
  EXPECT_FALSE(ShaderLibrary::Find("Nope/Missing"));
  // Repeated lookups give the same shader, so references to it can be compared.
  EXPECT_EQ(ShaderLibrary::Find("UI/Default"), ShaderLibrary::Find("UI/Default"));
}

TEST(MaterialTest, AMissingShaderIsAClearError) {
  ExpectError<std::invalid_argument>([] { Material material("Nope/Missing"); },
                                     "No shader named 'Nope/Missing'");
  // A bundle's shader asset names a program; one that names none is refused.
  engine::Shader content("UIButton", "Custom/Unknown");
  ExpectError<std::invalid_argument>(
      [&] { Material material{engine::Ref<engine::Shader>(&content)}; },
      "No shader named 'Custom/Unknown'");
  EXPECT_THROW(Material(engine::Ref<engine::Shader>()), std::invalid_argument);
  Material material("UI/Default");
  EXPECT_THROW(material.SetShader(engine::Ref<engine::Shader>(&content)), std::invalid_argument);
  // The new shader is checked before it replaces the old one, so the material stays usable after
  // the failure.
  EXPECT_EQ(material.Program().name, "UI/Default");
}

TEST(MaterialTest, PropertiesKeepTheirValuesAndDefaults) {
  Material material("UI/Effect");
  EXPECT_EQ(material.GetColor(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(material.GetInt("_type"), 0);
  EXPECT_FALSE(material.MainTexture());
  // The shader declares _type, so it exists with the default 0. It does not declare _Offset, which
  // becomes a property only once a value is set below.
  EXPECT_TRUE(material.HasProperty("_type"));
  EXPECT_TRUE(material.HasProperty("_MainTex"));
  EXPECT_FALSE(material.HasProperty("_Offset"));

  auto texture = SolidTexture(2, 2, Rgba(1, 2, 3));
  material.SetColor({0.5f, 0.5f, 0.5f, 1});
  material.SetInt("_type", 3);
  material.SetFloat("_Offset", 0.008f);
  // The material refers to the texture without keeping it alive; the test's own pointer decides
  // when it is destroyed.
  material.SetMainTexture(texture.get());
  EXPECT_EQ(material.GetColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(material.GetInt("_type"), 3);
  EXPECT_FLOAT_EQ(material.GetFloat("_Offset"), 0.008f);
  EXPECT_TRUE(material.HasProperty("_Offset"));
  EXPECT_TRUE(material.MainTexture() == engine::Ref<engine::Texture2D>(texture.get()));
  // A destroyed texture reads as none.
  texture.reset();
  EXPECT_FALSE(material.MainTexture());

  // Copying takes over the property values, but the copy gets an instance id of its own.
  Material copy(material);
  EXPECT_EQ(copy.GetInt("_type"), 3);
  EXPECT_NE(copy.InstanceId(), material.InstanceId());
  // The queue differs between the two shaders, although neither material was given one.
  EXPECT_EQ(Material("Unlit/Color").RenderQueue(), 2000);
  EXPECT_EQ(Material("Sprites/Default").RenderQueue(), 3000);
}

}  // namespace
}  // namespace rendertest
