// Translating a large form: recording its items, and looking up and writing
// the translations of 500 labels.

#include "net/UKivoTranslator.h"
#include "platform/win32/CodePage.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// BM_GetData asks for label 250, so this count has to stay above 250 for that text to have an
// entry in the file.
constexpr int kLabels = 500;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    kivo::TKivoTranslator* tr = new kivo::TKivoTranslator(form.get());

    // Prepares the labels and the language file but records nothing: a benchmark that needs the
    // recorded items calls SearchTarget itself.
    Fixture()
    {
        form->setObjectName(QStringLiteral("frmBig"));
        QString text = QStringLiteral("[COMMON_STRS]\r\n");
        for (int i = 0; i < kLabels; ++i) {
            auto* label = new QLabel(QStringLiteral("주문 수량 %1").arg(i), form.get());
            label->setObjectName(QStringLiteral("lbl%1").arg(i));
            // The key is the caption without its spaces: label 7 shows "주문 수량 7" and its entry
            // reads "주문수량7=Order qty 7". One arg() call fills both %1 marks.
            text += QStringLiteral("주문수량%1=Order qty %1\r\n").arg(i);
        }
        QFile f(dir.filePath(QStringLiteral("English.LNG")));
        if (f.open(QIODevice::WriteOnly))
            f.write(kivo::ToAnsi(text));
        // Closing flushes the buffered text to disk before the translator is pointed at the
        // folder.
        f.close();
        tr->LangData()->SetPath(dir.path());
        tr->LangData()->SetLanguage(QStringLiteral("English"));
    }
};

void BM_SearchTarget(benchmark::State& state)
{
    Fixture fx;
    for (auto _ : state) {
        fx.tr->SearchTarget();
        benchmark::DoNotOptimize(fx.tr->StrList()->Count());
    }
}
BENCHMARK(BM_SearchTarget)->Unit(benchmark::kMillisecond);

void BM_TranslateAndUpdate(benchmark::State& state)
{
    Fixture fx;
    // Recorded before the loop, so that the search stays out of the measured time.
    fx.tr->SearchTarget();
    for (auto _ : state) {
        fx.tr->Translate();
        fx.tr->TransUpdate();
        // The rollback runs inside the loop, so the reported time is that of the three calls
        // together.
        fx.tr->TransRollBack();
    }
}
BENCHMARK(BM_TranslateAndUpdate)->Unit(benchmark::kMillisecond);

void BM_GetData(benchmark::State& state)
{
    Fixture fx;
    kivo::TTransLangData* data = fx.tr->LangData();
    const QString text = QStringLiteral("주문 수량 250");
    for (auto _ : state)
        benchmark::DoNotOptimize(data->GetData(text));
}
BENCHMARK(BM_GetData);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before this line.
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
