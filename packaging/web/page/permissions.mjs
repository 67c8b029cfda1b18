// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt 6.4's clipboard asks the browser, as it starts, for clipboard
// permissions, with no setting to leave that out, and leaves the answer
// unread. WebKit knows no such permission and rejects, which would stand as
// an unhandled error on the page. The program never uses the clipboard:
// those answers are caught here, and Qt still gets the same promise.
// Needs nothing; before the program starts.

export function quietClipboardPermissions() {
  if (navigator.permissions && navigator.permissions.query) {
    const query = navigator.permissions.query.bind(navigator.permissions);
    navigator.permissions.query = (descriptor) => {
      const answer = query(descriptor);
      if (String(descriptor && descriptor.name).startsWith("clipboard-"))
        answer.catch((error) => console.warn(`${descriptor.name} permission: ${error.message ?? error}`));
      return answer;
    };
  }
}
