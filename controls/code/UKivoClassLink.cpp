/*
 * Stores a name and its own copy of a list of lines, and converts the lines to and from a
 * QStringList for property access. Assign copies both from another link.
 */
#include "controls/code/UKivoClassLink.h"

#include "controls/UKivoSCLog.h"

namespace kivo::UKivoClassLink {

TClassLink::TClassLink(QObject* parent) : QObject(parent) {}

void TClassLink::SetLinkList(const TStringList& lines) {
  // Without this check, passing the link's own list would clear the source before the loop read
  // it.
  if (&lines == &linkList_) return;
  linkList_.Clear();
  for (int i = 0; i < lines.Count(); ++i) linkList_.Add(lines.Strings(i));
}

QStringList TClassLink::LinkLines() const {
  QStringList out;
  for (int i = 0; i < linkList_.Count(); ++i) out << linkList_.Strings(i);
  return out;
}

void TClassLink::SetLinkLines(const QStringList& lines) {
  linkList_.Clear();
  for (const QString& line : lines) linkList_.Add(line);
}

bool TClassLink::Assign(const QObject* source) {
  // A null source also yields null here, so it is logged as "nil" and refused.
  const auto* other = qobject_cast<const TClassLink*>(source);
  if (!other) {
    UKivoSCLog::cmLog(QStringLiteral("TClassLink: cannot assign a %1 to a TClassLink")
                          .arg(source ? source->metaObject()->className() : "nil"));
    return false;
  }
  SetLinkName(other->LinkName());
  SetLinkList(other->LinkList());
  return true;
}

}  // namespace kivo::UKivoClassLink
