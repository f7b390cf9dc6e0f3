#pragma once

// Qt 6.4's fill of opaque spans (its AVX2 memfill) returns with the upper halves of the
// vector registers still marked in use. Until something clears them, every SSE
// instruction that follows, ours and the rasterizer's alike, pays for merging with them:
// a chart frame's arithmetic ran up to twenty times slower. Painting code calls this
// after such fills. It does nothing on processors without AVX.
void clearVectorUpperHalves();
