#include "macro/options/option.h"

#include "docstore/settings/messages.h"

void reject_option_value() {
    if (!error_pending())
        gErrorKey = L"Process/NoSuchSet";
}
