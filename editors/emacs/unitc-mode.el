;;; unitc-mode.el --- Programs of the unit language compiled by unitc  -*- lexical-binding: t; -*-

;; A small major mode for *.u files: keywords, (* comments *), {unit}
;; casts, and the language server `unitc --lsp' through eglot.
;;
;; Setup (in your init file):
;;   (add-to-list 'load-path "/path/to/unitc/editors/emacs")
;;   (require 'unitc-mode)
;;   (add-hook 'unitc-mode-hook #'eglot-ensure)   ; Emacs 29 has eglot built in

;;; Code:

(defgroup unitc nil "Programs of the unit language." :group 'languages)

(defcustom unitc-server-command '("unitc" "--lsp")
  "The command that runs the unitc language server."
  :type '(repeat string))

(defconst unitc-keywords
  '("program" "unit" "units" "alias" "aliases" "const" "consts" "var" "vars"
    "number" "numbers" "array" "of" "procedure" "begin" "end" "if" "then" "else"
    "while" "do" "for" "to" "downto"))

(defconst unitc-font-lock-keywords
  `((,(concat "\\_<" (regexp-opt unitc-keywords t) "\\_>") . font-lock-keyword-face)
    ("{\\s-*\\([A-Za-z][A-Za-z0-9_]*\\)\\s-*}" 1 font-lock-type-face)
    (":\\s-*\\([A-Za-z][A-Za-z0-9_]*\\)" 1 font-lock-type-face)
    ("\\_<procedure\\s-+\\([A-Za-z][A-Za-z0-9_]*\\)" 1 font-lock-function-name-face)))

(defvar unitc-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; (* comments *), which do not nest; `(' alone is a parenthesis.
    (modify-syntax-entry ?\( "()1" table)
    (modify-syntax-entry ?* ". 23" table)
    (modify-syntax-entry ?\) ")(4" table)
    (modify-syntax-entry ?{ "(}" table)
    (modify-syntax-entry ?} "){" table)
    (modify-syntax-entry ?_ "_" table)
    (dolist (c '(?+ ?- ?/ ?% ?< ?> ?= ?:)) (modify-syntax-entry c "." table))
    table))

;;;###autoload
(define-derived-mode unitc-mode prog-mode "unitc"
  "Major mode for programs of the unit language (unitc)."
  :syntax-table unitc-mode-syntax-table
  (setq-local font-lock-defaults '(unitc-font-lock-keywords nil t))
  (setq-local comment-start "(* ")
  (setq-local comment-end " *)")
  (setq-local comment-start-skip "(\\*+\\s-*"))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.u\\'" . unitc-mode))

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs `(unitc-mode . ,unitc-server-command)))

(provide 'unitc-mode)
;;; unitc-mode.el ends here
