/*
 * Gives named shared memory to callers by passing each call on to a NamedSegment held by pointer.
 * Names go through objectName in both create and open, so the same name leads both to the same
 * object. A moved-from mapping has no segment: create and open make a new one, while close and the
 * queries treat it as closed.
 */
#include "platform/win32/FileMapping.h"

#include "platform/win32/NamedSegment.h"
#include "platform/win32/RuntimeDir.h"

namespace kivo {

FileMapping::FileMapping() : seg_(std::make_unique<detail::NamedSegment>()) {}
FileMapping::~FileMapping() = default;
FileMapping::FileMapping(FileMapping&&) noexcept = default;
FileMapping& FileMapping::operator=(FileMapping&&) noexcept = default;

QByteArray FileMapping::objectName(const QString& name)
{
    return UserObjectName(name);
}

bool FileMapping::create(const QString& name, std::size_t size, QString* error,
                         const std::function<void(void*, std::size_t)>& init)
{
    if (!seg_)
        seg_ = std::make_unique<detail::NamedSegment>();
    std::function<void(void*)> fill;
    // Captures init and size by reference, so fill is good only while this call runs.
    if (init)
        fill = [&](void* data) { init(data, size); };
    return seg_->create(objectName(name), detail::NamedSegment::Kind::Mapping, size, fill, error);
}

bool FileMapping::open(const QString& name, std::size_t minSize, QString* error)
{
    if (!seg_)
        seg_ = std::make_unique<detail::NamedSegment>();
    return seg_->open(objectName(name), detail::NamedSegment::Kind::Mapping, minSize, error);
}

void FileMapping::close()
{
    if (seg_)
        seg_->close();
}

bool FileMapping::isOpen() const
{
    return seg_ && seg_->isOpen();
}

bool FileMapping::existed() const
{
    return seg_ && seg_->existed();
}

void* FileMapping::data() const
{
    return seg_ ? seg_->payload() : nullptr;
}

std::size_t FileMapping::size() const
{
    return seg_ ? seg_->payloadSize() : 0;
}

}  // namespace kivo
