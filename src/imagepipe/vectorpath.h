#pragma once

namespace RkImagePipeline {

// Which instructions the pipe's vector code uses. SSE2 is on every x64 processor; AVX2 is used only where the
// processor and the system have it.
enum class VectorPath { Sse2, Avx2 };

bool CanUse(VectorPath path);

// The widest path that this processor can use.
VectorPath WidestVectorPath();

}  // namespace RkImagePipeline
