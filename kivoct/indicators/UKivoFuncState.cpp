/*
 * Takes holders out of a function's set, zeroes those enrolled, and reaches the owner's set where
 * TObjectFunction is fully defined.
 */
#include "kivoct/indicators/UKivoFuncState.h"

#include "kivoct/indicators/UKivoFuncObject.h"

#include <algorithm>

namespace kivo {

void TFuncStateSet::Leave(TFuncStateBase* State)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), State), FItems.end());
}

void TFuncStateSet::Zero()
{
    for (TFuncStateBase* state : FItems)
        state->Zero();
}

TFuncStateSet& FuncStates(TObjectFunction* Owner)
{
    return Owner->States();
}

}  // namespace kivo
