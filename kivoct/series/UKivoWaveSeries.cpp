/*
 * Hands the owner on to the fast line base; construction needs nothing more.
 */
#include "kivoct/series/UKivoWaveSeries.h"

namespace kivo {

TWaveSeries::TWaveSeries(QObject* AOwner) : ChartFastLineSeries(AOwner) {}

}  // namespace kivo
