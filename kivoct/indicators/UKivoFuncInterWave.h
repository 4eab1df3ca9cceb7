#pragma once
// The wave codes and shape predicates of TInterFunction (UKivoFuncInterWave.cpp)
// in the form the house functions' toolkit seam calls: the same routines with
// a memo of the bar's window averages (UKivoAverageMemo.h), so that the
// averages several routines of one pass examine are summed once. Each gives
// exactly what the TInterFunction routine of the same name gives (which is
// this form without a memo), Error included. User-interface thread only.

#include "kivoct/indicators/UKivoAverageMemo.h"

namespace kivo {

class TInterFunction;
class TValueList;

namespace wave {

int MaWave(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period);
int MaWaveEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count);
int MaEdge(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Front, int Back);
int MaMiddle(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
             int Count);
int MaUpLowerEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
                int Seq, int Front);
int MaCrossTurn(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period1, int Period2,
                int Front, int Back);
int MaTwin(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count, int Front,
           int Back);
int MaTwinEx(TInterFunction& Func, TAverageMemo* Memo, TValueList* VList, int Start, int Period, int Count,
             int Front, int Back);

}  // namespace wave
}  // namespace kivo
