#include "docstore/model/document.h"

#include "StdLib/text.h"
#include "docstore/model/big_file.h"
#include "docstore/model/line_store.h"
#include "docstore/model/working_line.h"
#include "macro/services.h"

#include <algorithm>
#include <utility>

Document* gCurrentDocument = nullptr;
Document* gFirstDocument = nullptr;
Document* gLastDocument = nullptr;
int gDocumentCount = 0;
bool gReadOnlyOption = false;

namespace {

void link_after(Document& predecessor, Document& document) {
    document.prev = &predecessor;
    document.next = predecessor.next;
    predecessor.next->prev = &document;
    predecessor.next = &document;
}

void unlink(Document& document) {
    const bool alone = document.next == &document;
    document.prev->next = document.next;
    document.next->prev = document.prev;
    --gDocumentCount;
    if (gFirstDocument == &document)
        gFirstDocument = alone ? nullptr : document.next;
    if (gLastDocument == &document)
        gLastDocument = nullptr;
    if (gCurrentDocument == &document) {
        gCurrentDocument = alone ? nullptr : document.prev;
        load_working_line();
    }
}

// Changes made before stay unsaved, so that closing the document still asks about them.
void set_file_read_only(const OptionValue& value) {
    if (gCurrentDocument)
        gCurrentDocument->readOnly = value.word != Switch::Off;
}

constexpr OptionAction kReadOnlyOptions[] = {
    {L"READONLY", &gReadOnlyOption},
    {L"FILEREADONLY", set_file_read_only},
};
const Registration kOptionsRegistered(kReadOnlyOptions);

} // namespace

Document::~Document() {
    while (firstLine)
        release_text_line(std::exchange(firstLine, firstLine->next));
}

Document& document_construct(std::wstring_view fileName) {
    // The ring owns it from here until free_document.
    Document& document = *std::make_unique<Document>().release();
    document.fileName = fileName;
    ++gDocumentCount;
    if (gFirstDocument) {
        link_after(*gCurrentDocument, document);
    } else {
        gFirstDocument = &document;
        make_current(document);
    }
    return document;
}

void free_document(Document& document) {
    const std::unique_ptr<Document> owner(&document);
    for (const DocumentObserver& observer : registered_rows<DocumentObserver>())
        observer.closing(document);
    unlink(document);
}

void make_current(Document& document) {
    gCurrentDocument = &document;
    load_working_line();
}

std::vector<Document*> open_documents() {
    std::vector<Document*> documents;
    for (Document* document = gFirstDocument; std::ssize(documents) < gDocumentCount; document = document->next)
        documents.push_back(document);
    return documents;
}

Document* find_document(std::wstring_view fileName) {
    for (Document* document : open_documents())
        if (equals_ignoring_case(document->fileName, fileName))
            return document;
    return nullptr;
}

bool is_open(const Document* document) {
    return std::ranges::count(open_documents(), document) != 0;
}

bool is_pseudo_name(std::wstring_view fileName) {
    if (!fileName.starts_with(L'.'))
        return false;
    const wchar_t afterDots = unit_at(fileName, fileName.starts_with(L"..") ? 2 : 1);
    return afterDots != L'\\' && afterDots != L'/';
}

bool is_pseudo_document(const Document& document) {
    return is_pseudo_name(document.fileName);
}

bool is_read_only(const Document& document) {
    return document.readOnly || gReadOnlyOption;
}

void mark_modified(Document& document) {
    if (!document.modified && !is_pseudo_document(document))
        document.modified = true;
}

std::int64_t document_char_count(const Document& document) {
    return document.storedUnits + paged_out_units(document);
}
