// PNG pictures from the program's resources, prepared for drawing with per-pixel alpha.
#pragma once

#include <memory>

#include "platform/win/image/CImage.h"

// Drops the picture's current bitmap and loads the "PNG" resource `id` into it. 1 when the
// resource exists (the picture stays empty when its bytes do not decode), 0 when it is missing.
int LoadPngResource(CImage& picture, UINT id);

// For every pixel of a 32-bit picture: blue, green and red become value * alpha / 255 (rounded
// down), the form the alpha-blending draw expects. Other pictures are left alone.
void PremultiplyAlpha(CImage& picture);

// `picture` stretched to width x height once, as a HALFTONE draw at each paint would stretch it,
// for paints that then only copy it. Null for a picture with an alpha channel (it is blended over
// what lies beneath at each paint) or when the copy cannot be made.
std::shared_ptr<CImage> ScaledCopy(const CImage& picture, int width, int height);
