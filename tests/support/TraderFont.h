#pragma once
// The font and locale a trader's screen is drawn with while it lives (Korean
// text, grouped numbers), the same for every picture and measurement; the
// application's font and the C locale come back at the end.

#include <QApplication>
#include <QFont>
#include <QLocale>

namespace kivo::test {

class TraderFont {
public:
    TraderFont() : old(QApplication::font())
    {
        QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~TraderFont()
    {
        QApplication::setFont(old);
        QLocale::setDefault(QLocale::c());
    }
    TraderFont(const TraderFont&) = delete;
    TraderFont& operator=(const TraderFont&) = delete;

private:
    QFont old;
};

}  // namespace kivo::test
