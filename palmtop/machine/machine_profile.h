// Which machine the virtual palmtop is: the two palmtops, or a PC on which
// the program finds no palmtop.
#pragma once

namespace palmtop {

enum class MachineProfile { Hp200Lx, Hp100Lx, Pc };

}  // namespace palmtop
