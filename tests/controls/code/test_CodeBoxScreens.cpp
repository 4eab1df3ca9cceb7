// The boxes and their popups as a user sees them, rendered offscreen to PNG
// (KIVO_SCREENS=<folder> keeps the pictures for a look).

#include "controls/code/UKivoCodeComboBox.h"
#include "controls/code/UKivoCodeComboBoxList.h"
#include "controls/code/UKivoCodeComboBoxMast.h"
#include "controls/code/UKivoCodeEdit.h"
#include "controls/code/UKivoCodeEditHist.h"
#include "platform/widgets/KeyValueGrid.h"
#include "tests/controls/code/support_Boxes.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Renders the popups of the two code boxes to images and checks that each has its exact size and
// more than four sampled colours. Both tests pin the Korean locale, fill a box on a shown host
// form, open the popup, grab it, and set the C locale again at the end. Pictures are written only
// when KIVO_SCREENS names a folder.
void Keep(const QImage& image, const QString& name)
{
    const QByteArray folder = qgetenv("KIVO_SCREENS");
    if (!folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

// Distinct colours in the picture: a blank or one-colour picture has few.
int Colours(const QImage& image)
{
    // Every second pixel in both directions is enough: a 200 by 240 popup gives 100 * 120 = 12000
    // samples. An empty image yields 0 and so fails the callers' checks.
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

}  // namespace

TEST(CodeBoxScreens, NamePopupAndHistoryList)
{
    PinKoreanLocale();
    QTemporaryDir dir;
    HostForm host;
    auto* box = new TKivoCodeComboBox(&host);
    box->setFont(KoreanFont());
    box->SetListFont(KoreanFont());
    box->setGeometry(10, 10, 120, 22);
    box->SetMastActive(true);
    box->SetMaxLength(0);
    box->SetPath(dir.path() + u'/');
    host.show();
    TfrmCodeComboBoxMast* m = box->MastList();
    // Added in the order the Korean locale sorts them, Hangul before Latin, with Initialize()
    // after the last name.
    m->AddName(QStringLiteral("000270"), QStringLiteral("기아"));
    m->AddName(QStringLiteral("005930"), QStringLiteral("삼성전자"));
    m->AddName(QStringLiteral("000660"), QStringLiteral("SK하이닉스"));
    m->Initialize();
    TypeText(box, QStringLiteral("삼"));
    ASSERT_TRUE(m->OnScreen());
    const QImage popup = m->grab().toImage();
    Keep(popup, QStringLiteral("code_combo_name_popup.png"));
    EXPECT_EQ(popup.size(), QSize(200, 240));
    EXPECT_GT(Colours(popup), 4);

    box->AddHistory(QStringLiteral("005930"), QStringLiteral("삼성전자"));
    box->AddHistory(QStringLiteral("000660"), QStringLiteral("SK하이닉스"));
    // Opened after both entries are recorded, so the picture has rows in it.
    box->ShowCodeList();
    const QImage list = box->CodeList()->grab().toImage();
    Keep(list, QStringLiteral("code_combo_history_list.png"));
    EXPECT_EQ(list.size(), QSize(200, 100));
    EXPECT_GT(Colours(list), 4);
    QLocale::setDefault(QLocale::c());
}

TEST(CodeBoxScreens, CodeEditHistory)
{
    PinKoreanLocale();
    HostForm host;
    auto* box = new TKivoCodeEdit(&host);
    box->setFont(KoreanFont());
    box->setGeometry(10, 10, 120, 22);
    box->SetTitleCode(QStringLiteral("코드"));
    box->SetTitleName(QStringLiteral("종목명"));
    // This box gets its history as one string, each entry ended by CR LF, so no folder is needed.
    box->SetHistData(QStringLiteral("101S3000=F 2503\r\n201S3350=C 2503 335.0\r\n"));
    host.show();
    box->ShowHistory();
    const QImage hist = box->HistList()->grab().toImage();
    Keep(hist, QStringLiteral("code_edit_history.png"));
    EXPECT_EQ(hist.size(), QSize(200, 300));
    EXPECT_GT(Colours(hist), 4);
    QLocale::setDefault(QLocale::c());
}
