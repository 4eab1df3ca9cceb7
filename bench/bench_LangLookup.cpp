// The cost of translating a screen against a large language file: the lookup
// of 300 labels and their fonts against 5,000 keys, beside as many reads from a
// QHash (the floor a lookup could reach: 300 texts and 300 fonts; the
// translation should stay within 20 times it), and one lookup against sections
// of 500 and 50,000 keys (the cost must not grow with the file).

#include "net/UKivoTranslator.h"
#include "platform/win32/CodePage.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "bench/RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kLabels = 300;
constexpr int kFileKeys = 5000;

QString Caption(int i) { return QStringLiteral("주문 수량 %1").arg(i); }
QString Key(int i) { return QStringLiteral("주문수량%1").arg(i); }
QString Translation(int i) { return QStringLiteral("Order qty %1").arg(i); }

// A language file of keys entries in COMMON_STRS; the first ones translate the labels.
void WriteLanguageFile(const QString& folder, int keys)
{
    QString text = QStringLiteral("[COMMON_STRS]\r\n");
    for (int i = 0; i < keys; ++i)
        text += Key(i) + u'=' + Translation(i) + QStringLiteral("\r\n");
    QFile f(folder + QStringLiteral("/English.LNG"));
    if (f.open(QIODevice::WriteOnly))
        f.write(kivo::ToAnsi(text));
}

struct Form {
    QTemporaryDir dir;
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    kivo::TKivoTranslator* tr = new kivo::TKivoTranslator(form.get());

    explicit Form(int keys)
    {
        form->setObjectName(QStringLiteral("frmOrder"));
        for (int i = 0; i < kLabels; ++i) {
            auto* label = new QLabel(Caption(i), form.get());
            label->setObjectName(QStringLiteral("lbl%1").arg(i));
        }
        WriteLanguageFile(dir.path(), keys);
        tr->LangData()->SetPath(dir.path());
        tr->LangData()->SetLanguage(QStringLiteral("English"));
        tr->SearchTarget();
    }
};

// Kept between the runs of a benchmark: the file is parsed once per size.
Form& FormWith(int keys)
{
    static std::map<int, std::unique_ptr<Form>> forms;
    auto& f = forms[keys];
    if (!f)
        f = std::make_unique<Form>(keys);
    return *f;
}

void BM_TranslateForm300Labels5000Keys(benchmark::State& state)
{
    Form& fx = FormWith(kFileKeys);
    if (fx.tr->StrList()->Count() != kLabels)
        state.SkipWithError("the labels were not recorded");
    for (auto _ : state)
        fx.tr->Translate();
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_TranslateForm300Labels5000Keys)->Unit(benchmark::kMicrosecond);

void BM_QHashRead300Of5000(benchmark::State& state)
{
    QHash<QString, QString> hash;
    for (int i = 0; i < kFileKeys; ++i)
        hash.insert(Key(i), Translation(i));
    QStringList keys;
    for (int i = 0; i < kLabels; ++i)
        keys.append(Key(i));
    for (auto _ : state)
        for (const QString& k : keys)
            benchmark::DoNotOptimize(hash.value(k));
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_QHashRead300Of5000)->Unit(benchmark::kMicrosecond);

// The peer of the form's translation: a read per label and one per label's font.
void BM_QHashReadLabelsAndFonts(benchmark::State& state)
{
    QHash<QString, QString> hash;
    for (int i = 0; i < kFileKeys; ++i)
        hash.insert(Key(i), Translation(i));
    const QFont font;
    const QString fontKey = font.family() + u'.' + QString::number(font.pointSize());
    hash.insert(fontKey, QStringLiteral("Arial.9"));
    QStringList keys;
    for (int i = 0; i < kLabels; ++i)
        keys.append(Key(i));
    for (auto _ : state)
        for (const QString& k : keys) {
            benchmark::DoNotOptimize(hash.value(k));
            benchmark::DoNotOptimize(hash.value(fontKey));
        }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_QHashReadLabelsAndFonts)->Unit(benchmark::kMicrosecond);

void BM_LookupOneText(benchmark::State& state)
{
    const int keys = int(state.range(0));
    Form& fx = FormWith(keys);
    kivo::TTransLangData* data = fx.tr->LangData();
    const QString text = Caption(kLabels / 2);
    if (data->GetData(text) != Translation(kLabels / 2))
        state.SkipWithError("the text was not translated");
    for (auto _ : state)
        benchmark::DoNotOptimize(data->GetData(text));
}
BENCHMARK(BM_LookupOneText)->Arg(500)->Arg(50000);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
