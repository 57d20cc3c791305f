/*
 * Checks the outline of a baked mesh, which is handed out as edges with two ends and an outward
 * direction. Outward means away from walkable ground, so it points off the floor at the outer rim
 * and into the hole around an obstacle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "navigation_fixture.h"
#include "platform/navigation/NavMesh.h"

namespace {

using lb::NavMesh;
using lb::NavMeshBoundaryEdge;
using lb::NavMeshBuildSource;
using lb::Vec3;
using lb::testing::AddFloor;

class NavMeshBoundaryTest : public lb::testing::NavigationTest {};

std::vector<NavMeshBoundaryEdge> Boundary() {
  std::vector<NavMeshBoundaryEdge> edges;
  NavMesh::BoundaryEdges(edges);
  return edges;
}

float TotalLength(const std::vector<NavMeshBoundaryEdge>& edges) {
  float total = 0.0f;
  for (const NavMeshBoundaryEdge& edge : edges) total += Vec3::Distance(edge.a, edge.b);
  return total;
}

TEST_F(NavMeshBoundaryTest, AFloorIsBoundedOnceAroundItsErodedRim) {
  NavMeshBuildSource source;
  AddFloor(source, 10, 10);
  Bake(source);
  const std::vector<NavMeshBoundaryEdge> edges = Boundary();
  ASSERT_FALSE(edges.empty());
  // The rim keeps the agent's radius (0.5) from the floor's edges, its corners cut; the sides
  // polygons share are not on it.
  EXPECT_NEAR(TotalLength(edges), 4 * 9.0f, 2.0f);
  for (const NavMeshBoundaryEdge& edge : edges) {
    const Vec3 middle = (edge.a + edge.b) * 0.5f;
    EXPECT_NEAR(std::max(std::abs(middle.x), std::abs(middle.z)), 4.5f, 0.2f);
    EXPECT_NEAR(edge.outward.magnitude(), 1.0f, 1e-4f);
    EXPECT_EQ(edge.outward.y, 0.0f);
    // The floor is centred on the origin, so the edge's middle serves as a direction away from the
    // floor.
    EXPECT_GT(Vec3::Dot(edge.outward, middle), 0.0f) << "points back into the floor";
  }
}

TEST_F(NavMeshBoundaryTest, AHoleIsBoundedWithEdgesFacingIntoIt) {
  NavMeshBuildSource source;
  AddFloor(source, 20, 20);
  source.AddObstacleBox({0, 1, 0}, {2, 2, 2});
  Bake(source);
  int facingTheHole = 0;
  for (const NavMeshBoundaryEdge& edge : Boundary()) {
    const Vec3 middle = (edge.a + edge.b) * 0.5f;
    // Skips the outer rim, near 9.5. The hole's edges lie near 1 + 0.5 = 1.5.
    if (std::max(std::abs(middle.x), std::abs(middle.z)) > 5.0f) continue;
    EXPECT_LT(Vec3::Dot(edge.outward, middle), 0.0f);
    ++facingTheHole;
  }
  EXPECT_GE(facingTheHole, 4);
}

TEST_F(NavMeshBoundaryTest, NoMeshHasNoEdges) {
  // Starts with three entries to show that the call empties the list, not just adds nothing.
  std::vector<NavMeshBoundaryEdge> edges(3);
  NavMesh::BoundaryEdges(edges);
  EXPECT_TRUE(edges.empty());
}

}  // namespace
