// Moved to cli/tool_command_line.h; kept until the last users include that
// (the segvalidate and segpack mains).
#pragma once

#include "cli/tool_command_line.h"
