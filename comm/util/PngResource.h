// PNG pictures of the program's resources, prepared for drawing with per-pixel alpha.
#pragma once

#include "platform/win/image/CImage.h"

// Replaces the picture by the "PNG" resource `id`; 1 when the resource was found (and read), 0
// otherwise (the picture is then empty).
int LoadPngResource(CImage& picture, UINT id);
// Blue, green and red become value x alpha / 255 (rounded down) in every pixel of a 32-bit
// picture, as the alpha-blending draw expects; other pictures are left as they are.
void PremultiplyAlpha(CImage& picture);
