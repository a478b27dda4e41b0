// The file dialogs and the abort window live here.
