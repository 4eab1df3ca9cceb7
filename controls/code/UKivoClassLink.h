#pragma once
// TClassLink: a persistent pair of a name and a list of lines that a host keeps
// with its forms (published as properties, so it streams and binds by name).
// Nothing in the package reads it. User-interface thread, like its owner.

#include "platform/vcl/StringList.h"

#include <QObject>
#include <QStringList>

namespace kivo::UKivoClassLink {

class TClassLink : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString LinkName READ LinkName WRITE SetLinkName)
  Q_PROPERTY(QStringList LinkList READ LinkLines WRITE SetLinkLines)

public:
  explicit TClassLink(QObject* parent = nullptr);

  QString LinkName() const { return linkName_; }
  void SetLinkName(const QString& name) { linkName_ = name; }

  // The list is the link's own; setting it copies the lines.
  TStringList& LinkList() { return linkList_; }
  const TStringList& LinkList() const { return linkList_; }
  void SetLinkList(const TStringList& lines);
  QStringList LinkLines() const;
  void SetLinkLines(const QStringList& lines);

  // Copies the name and the lines of another link. Any other source cannot be
  // assigned: false, a log line, and nothing changes.
  bool Assign(const QObject* source);

private:
  QString linkName_;
  TStringList linkList_;
};

}  // namespace kivo::UKivoClassLink
