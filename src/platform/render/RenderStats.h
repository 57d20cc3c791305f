#pragma once

namespace lb {

// What one frame cost, for the debug overlay and the benchmarks.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;  // primitives and particles, summed over passes (shadow casters count twice)
  int triangles = 0;
  double renderSeconds = 0;  // CPU time spent recording the frame
  double frameSeconds = 0;   // wall-clock time of the whole frame; the host fills it in

  void CountDraw(int triangleCount, int instanceCount) {
    ++drawCalls;
    triangles += triangleCount;
    instances += instanceCount;
  }
};

}  // namespace lb
