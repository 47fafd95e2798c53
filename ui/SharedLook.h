// The one look of a window kind, made on first use: after the skin, whose fonts a look holds.
#pragma once

template <class Look>
const Look& SharedLook() {
  static const Look look;
  return look;
}
