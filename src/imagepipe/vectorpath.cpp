#include "imagepipe/vectorpath.h"

namespace RkImagePipeline {

// The check also asks whether the system saves the wide registers when it switches threads.
bool CanUse(VectorPath path) {
  switch (path) {
    case VectorPath::Sse2: return true;
    case VectorPath::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
  }
  return false;
}

VectorPath WidestVectorPath() {
  static const VectorPath widest = CanUse(VectorPath::Avx2) ? VectorPath::Avx2 : VectorPath::Sse2;
  return widest;
}

}  // namespace RkImagePipeline
