/*
 * Constructs the series by passing its owner to the fast line base.
 */
#include "kivoct/core/UKivoWaveSeries.h"

namespace kivo {

TWaveSeries::TWaveSeries(QObject* AOwner) : ChartFastLineSeries(AOwner) {}

}  // namespace kivo
