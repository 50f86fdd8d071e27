// Which machine the virtual palmtop is: the two palmtops, or a PC on which
// the program finds no palmtop.
#pragma once

namespace palmtop {

enum class MachineProfile { kHp200Lx, kHp100Lx, kPc };

}  // namespace palmtop
