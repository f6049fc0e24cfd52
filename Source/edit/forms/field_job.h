// How an editing command stays inside the current field. While a FieldJob lives, the current document is a scratch
// copy of the field, with margins of the field's width; at its end the text goes back, wrapped to that width, and the
// table grows when the text needs more lines.
//
//     const FieldJob job; // before anything takes a reference to gCurrentDocument
#pragma once

// Does nothing outside form mode, and so nothing inside another one.
class [[nodiscard]] FieldJob {
public:
    FieldJob();
    ~FieldJob();
    FieldJob(const FieldJob&) = delete;
    FieldJob& operator=(const FieldJob&) = delete;

    // Whether this one began a job.
    explicit operator bool() const { return began_; }

private:
    bool began_;
};

extern bool gFieldJobActive;

// For a command that works on the mark, inside a job: until the job ends, the mark is in the scratch copy. One that
// lies outside the field is copied there for the while.
void mark_into_field_job();

// For a command that changes the marked text where it stands, in form mode. A mark within one field makes that field
// the current one: the command then works on it through a FieldJob and mark_into_field_job. A character mark that
// runs out of its field, or into the table from outside, is refused with the reason pending. Line marks, field
// marks and marks away from the table are the command's own business.
enum class MarkField { None, Current, Refused };
MarkField make_mark_field_current();

// In form mode: the current mark is a block or a character mark that lies within the current field, and no field
// mark.
bool mark_within_current_field();
