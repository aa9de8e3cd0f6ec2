/*
 * Holds the two process-wide flags, both false until set.
 */
#include "ShellNames.h"

namespace ShellFlags {

bool& welcomeRequested()
{
    static bool flag = false;
    return flag;
}

bool& whatsNewPending()
{
    static bool flag = false;
    return flag;
}

}  // namespace ShellFlags
