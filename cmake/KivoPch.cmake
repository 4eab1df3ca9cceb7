include_guard(GLOBAL)
# Precompiled headers: the standard, Qt and GoogleTest headers that nearly every
# unit of the libraries and test programs reads, parsed once a target.

option(KIVO_PCH "Precompile the standard, Qt and GoogleTest headers of each target" ON)

set(KIVO_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <map>
  <memory> <mutex> <optional> <string> <utility> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QFont> <QImage> <QList> <QObject>
  <QPainter> <QPointer> <QString> <QStringList> <QTimer> <QWidget>)

# kivo_precompile(<target> [TEST])
# TEST adds GoogleTest and GoogleMock, and QTest where the target links it.
function(kivo_precompile target)
  cmake_parse_arguments(P "TEST" "" "" ${ARGN})
  if(NOT KIVO_PCH)
    return()
  endif()
  set(headers ${KIVO_PCH_HEADERS})
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h> <QApplication> <QTemporaryDir>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
