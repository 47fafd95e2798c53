// PNG pictures from the program's resources, prepared for drawing with per-pixel alpha.
#pragma once

#include "platform/win/image/CImage.h"

// Drops the picture's current bitmap and loads the "PNG" resource `id` into it. 1 when the
// resource exists (the picture stays empty when its bytes do not decode), 0 when it is missing.
int LoadPngResource(CImage& picture, UINT id);

// For every pixel of a 32-bit picture: blue, green and red become value * alpha / 255 (rounded
// down), the form the alpha-blending draw expects. Other pictures are left alone.
void PremultiplyAlpha(CImage& picture);
