#pragma once
// The progress bar of saving and applying: how far it grows per row.
namespace varnicle {

// For n rows and a bar of full width w (twips): w / n rounded to the nearest
// whole twip, a half to the even neighbour; 0 (an empty bar) unless
// 0 < n - 1 < w.
int BarStep(int rows, int fullWidth);

}  // namespace varnicle
